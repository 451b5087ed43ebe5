// Entry names and link targets: which are joined below the destination, which refused.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "unpack/entry_name.h"
#include "unpack/utf8_text.h"

namespace {

using quillmark::unpack::NameVerdict;
using Parts = std::vector<std::string>;

// Each name is checked for a verdict, and the split parts and folder flag are compared only when
// the verdict is ok.
TEST(EntryName, SplitsOrRefuses)
{
    struct Case {
        std::string name;
        NameVerdict verdict;
        Parts parts;
        bool folder;
    };
    // Backslash splits like slash, and empty and "." parts vanish. A ".." counts only as a whole
    // part, so "a..b" passes but "top/.." is refused even though it ends at the destination
    // itself. The length limit lies between 1023 bytes (accepted) and 1024 (tooLong).
    const Case cases[] = {
        {"top/bin/app", NameVerdict::ok, {"top", "bin", "app"}, false},
        {"top/bin/", NameVerdict::ok, {"top", "bin"}, true},
        {"top\\", NameVerdict::ok, {"top"}, true},
        {"./top//a/./b", NameVerdict::ok, {"top", "a", "b"}, false},
        {"./", NameVerdict::ok, {}, true},
        {"a..b/..c", NameVerdict::ok, {"a..b", "..c"}, false},
        {"../x", NameVerdict::climbs, {}, false},
        {"top/../../x", NameVerdict::climbs, {}, false},
        {"top/..", NameVerdict::climbs, {}, false},
        {"/abs/x", NameVerdict::absolute, {}, false},
        {"", NameVerdict::invalid, {}, false},
        {std::string("a\0b", 3), NameVerdict::invalid, {}, false},
        {std::string(1023, 'n'), NameVerdict::ok, {std::string(1023, 'n')}, false},
        {std::string(1024, 'n'), NameVerdict::tooLong, {}, false},
    };
    for (const auto& c : cases) {
        // The trace is cut to 40 characters so that the 1023- and 1024-byte names do not flood the
        // failure output.
        SCOPED_TRACE(c.name.substr(0, 40));
        const auto entry = quillmark::unpack::parseEntryName(c.name);
        EXPECT_EQ(entry.verdict, c.verdict);
        if (c.verdict == NameVerdict::ok) {
            EXPECT_EQ(entry.parts, c.parts);
            EXPECT_EQ(entry.folder, c.folder);
        }
    }
}

// A target resolves from the folder that holds the link, not from the link itself.
TEST(EntryName, LinkTargetsStayInside)
{
    struct Case {
        Parts link;
        std::string target;
        bool inside;
    };
    // The link a/b/c sits in a/b, so "../../x" climbs twice to the top and stays inside. For a/b,
    // which sits in a, the same target goes one level above the destination.
    const Case cases[] = {
        {{"lib", "libx.so"}, "libx.so.1", true},
        {{"lib", "app"}, "../bin/app", true},
        {{"a", "b", "c"}, "../../x", true},
        {{"a", "b", "c"}, "./../../x/./y", true},
        {{"link"}, ".", true},
        {{"link"}, "../outside", false},
        {{"a", "b"}, "../../x", false},
        {{"link"}, "/etc/passwd", false},
        {{"link"}, "", false},
        // "s/.." climbs from wherever s leads, which may be shallower than s itself.
        {{"a", "link"}, "s/../x", false},
        {{"a", "link"}, "../s/../x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(quillmark::unpack::linkTargetStaysInside(c.link, c.target), c.inside);
    }
}

// Only the bytes of a bad sequence are dropped, and the valid text after it is kept.
TEST(Utf8Text, DropsIllFormedSequences)
{
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
        {"\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80!"},
        {"a\xff" "b", "ab"},
        {"a\xc3", "a"},                  // cut short at the end
        {"\xc0\xaf" "x", "x"},           // overlong "/"
        {"\xed\xa0\x80" "y", "y"},       // surrogate
        {"\xf4\x90\x80\x80" "z", "z"},   // above U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(quillmark::unpack::dropIllFormedUtf8(c.in), c.out);
}

// Each byte becomes the code point of the same value, so 0xE9 encodes as C3 A9 and 0xFF as C3 BF.
TEST(Utf8Text, ReadsEachByteAsOneLatin1Character)
{
    EXPECT_EQ(quillmark::unpack::latin1ToUtf8("caf\xe9"), "caf\xc3\xa9");
    EXPECT_EQ(quillmark::unpack::latin1ToUtf8("\x80\xff"), "\xc2\x80\xc3\xbf");
}

}  // namespace
