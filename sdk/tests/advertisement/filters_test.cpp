// The tests that pick the parts of the feed for the running application.

#include "advertisement/detail/filters.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace quillmark::advertisement::details;

// Sentinel put in `out` before each parse; every failing case expects it unchanged, so
// parseVersion must not write `out` when it fails.
constexpr std::uint64_t kUntouched = 0xDEADBEEF;

// Packs four parts into 16-bit fields, highest first: version(3, 0, 1, 936) is 3<<48 | 1<<16 | 936
// = 844424930198440. A part above 65535 would spill into the field above it.
constexpr std::uint64_t version(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
    return a << 48 | b << 32 | c << 16 | d;
}

TEST(Filters, ParseVersion) {
    struct Case {
        const char* text;
        bool ok;
        std::uint64_t value;
    };
    // The table fixes the accepted grammar. Dots or commas separate parts, and a run of separators
    // counts as one. A leading sign is allowed, and a negative part wraps modulo 65536 (-1 gives
    // 65535, -65535 gives 1). A part above 65535 fails, as do a separator at either end, anything
    // but four parts, any other character (a space included) and empty text.
    const Case cases[] = {
        {"3.0.1.936", true, version(3, 0, 1, 936)},
        {"1,2,3,4", true, version(1, 2, 3, 4)},
        {"1..2.3.4", true, version(1, 2, 3, 4)},
        {"1.,2.3.4", true, version(1, 2, 3, 4)},
        {"65535.0.0.65535", true, version(65535, 0, 0, 65535)},
        {"+1.2.3.4", true, version(1, 2, 3, 4)},
        {"-1.0.0.0", true, version(65535, 0, 0, 0)},
        {"-65535.0.0.0", true, version(1, 0, 0, 0)},
        {"65536.0.0.0", false, kUntouched},
        {"1.2.3.4.", false, kUntouched},
        {".1.2.3", false, kUntouched},
        {"3.0.1", false, kUntouched},
        {"1.2.3.4.5", false, kUntouched},
        {"1.2.3.x", false, kUntouched},
        {"1.2.3. 4", false, kUntouched},
        {"", false, kUntouched},
    };
    for (const Case& c : cases) {
        std::uint64_t out = kUntouched;
        EXPECT_EQ(parseVersion(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

TEST(Filters, CheckVersion) {
    struct Case {
        const char* min;
        const char* max;
        const char* current;
        bool result;
    };
    // An empty or unparseable bound is no bound ("garbage" as max admits), and bounds are
    // inclusive. A current version that does not parse ("3.0.1", "") admits whatever the bounds
    // are.
    const Case cases[] = {
        {"3.0.0.0", "garbage", "3.0.1.936", true},
        {"3.0.1.936", "3.0.1.936", "3.0.1.936", true},
        {"3.0.1.937", "", "3.0.1.936", false},
        {"", "3.0.1.935", "3.0.1.936", false},
        {"", "", "3.0.1.936", true},
        {"9.0.0.0", "9.9.9.9", "3.0.1", true},
        {"9.0.0.0", "1.0.0.0", "", true},
        {"0.0.0.1", "", "0.0.0.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkVersion(c.min, c.max, c.current), c.result) << c.min << " " << c.max << " " << c.current;
}

TEST(Filters, CheckRegionAndLocale) {
    struct Case {
        const char* list;
        const char* value;
        bool result;
    };
    // The list splits on commas, blank entries are ignored, and spaces are dropped from the list
    // ("d e" matches "de") but not from the value. ASCII letters match in any case, other bytes
    // only exactly. "*", an empty or all-blank list, or an empty value admits.
    const Case cases[] = {
        {"US, GB", "us", true},
        {"US, GB", "GB", true},
        {"US, GB", "de", false},
        {"us,,gb", "gb", true},
        {",de", "de", true},
        {"de, *", "fr", true},
        {"*", "", true},
        {"", "fr", true},
        {" , ,", "fr", true},
        {"de", "", true},
        {"de", " de", false},
        {"d e", "de", true},
        {"D\xC3\x89", "d\xC3\x89", true},
        {"\xC3\x89", "\xC3\xA9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkRegionAndLocale(c.list, c.value), c.result) << '"' << c.list << "\" / \"" << c.value << '"';
}

TEST(Filters, CheckApplicationId) {
    struct Case {
        const char* a;
        const char* b;
        bool result;
    };
    // An empty id on either side admits; otherwise the match is exact and case-sensitive.
    const Case cases[] = {
        {"", "conv", true}, {"conv", "", true}, {"conv", "conv", true}, {"conv", "Conv", false}, {"conv", "other", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkApplicationId(c.a, c.b), c.result) << c.a << " / " << c.b;
}

TEST(Filters, IsWebUrl) {
    struct Case {
        const char* url;
        bool result;
    };
    // Only http and https in any case are web links, after any leading whitespace, and only with
    // "//" after the colon. Other schemes, a single slash, a scheme-relative link and empty text
    // are refused.
    const Case cases[] = {
        {"http://example.com/a", true},
        {"HTTPS://example.com/a", true},
        {"\n  https://example.com/", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/", false},
        {"http:/example.com", false},
        {"//example.com", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isWebUrl(c.url), c.result) << c.url;
}

}  // namespace
