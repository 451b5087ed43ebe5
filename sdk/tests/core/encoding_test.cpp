/*
 * Checks the text conversions between UTF-8, wide strings, UTF-16 and the environment's own
 * encoding. The lenient converters drop invalid input piece by piece and must agree with each
 * other. The strict utf8_to_utf16 gives empty text for any invalid input. The AnsiToUtf8 tests
 * check that ansi_to_utf8 decodes in the encoding named by LC_ALL without changing the locale of
 * the process or of the calling thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <thread>

#include "core/encoding.h"

using namespace quillmark;

namespace {

// UTF-8 for three code points, one, two and four bytes long, as the first test's wide form shows.
const std::string aEacuteEmoji = "a\xC3\xA9\xF0\x9F\x98\x80";

struct Utf8ToWideCase {
    std::string utf8;
    std::wstring wide;
};

}  // namespace

TEST(Encoding, Utf8ToWideDropsInvalidSequences)
{
    // A bad byte is dropped and decoding resumes at the next one; a sequence cut short at the end,
    // or one encoding a surrogate, is dropped whole.
    const Utf8ToWideCase cases[] = {
        {"", L""},
        {aEacuteEmoji, L"a\u00E9\U0001F600"},
        {"a\xFF" "b", L"ab"},
        {"a\xC3", L"a"},           // truncated at the end
        {"\xED\xA0\xBD", L""},     // an encoded surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(c.wide, utf8_to_wstring(c.utf8));
        // The three lenient converters must give the same result for every case.
        EXPECT_EQ(c.wide, utf8_to_utf16_2(c.utf8));
        EXPECT_EQ(c.wide, experimental::utf8_to_wstring(c.utf8));
    }
}

TEST(Encoding, WideToUtf8DropsSurrogatesAndValuesBeyondUnicode)
{
    const std::wstring withSurrogate{L'a', static_cast<wchar_t>(0xD800), L'b'};
    const std::wstring beyondUnicode{L'a', static_cast<wchar_t>(0x110000), L'b'};
    const std::wstring lastCodePoint{static_cast<wchar_t>(0x10FFFF)};

    for (auto convert : {&wstring_to_utf8, &utf16_to_utf8_2, &experimental::wstring_to_utf8}) {
        EXPECT_EQ("ab", convert(withSurrogate));
        EXPECT_EQ("ab", convert(beyondUnicode));
        // 0x10FFFF is still valid and takes four bytes.
        EXPECT_EQ("\xF4\x8F\xBF\xBF", convert(lastCodePoint));
        EXPECT_EQ(aEacuteEmoji, convert(L"a\u00E9\U0001F600"));
    }
}

TEST(Encoding, StrictConversionsAgreeOnOrdinaryText)
{
    const std::string texts[] = {"", "plain", aEacuteEmoji, "\xE6\x97\xA5\xE6\x9C\xAC", "tab\tnew\nline"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::wstring wide = utf8_to_wstring(text);
        // On valid text the strict and lenient converters agree.
        EXPECT_EQ(wide, utf8_to_utf16(text));
        EXPECT_EQ(wstring_to_utf8(wide), utf16_to_utf8(wide));
    }
}

TEST(Encoding, StrictUtf8ToWideGivesNothingForInvalidInput)
{
    // The valid prefix is not kept: any invalid byte empties the whole result.
    EXPECT_EQ(L"", utf8_to_utf16("valid until \xFF"));
    EXPECT_EQ(L"", utf8_to_utf16("cut \xC3"));
}

TEST(Encoding, Utf8ToAnsiKeepsTheBytes)
{
    const std::string bytes = "a\xFF\xC3\xA9";
    // No conversion is done, and even bytes that are not valid UTF-8 come back unchanged.
    EXPECT_EQ(bytes, utf8_to_ansi(bytes));
}

TEST(Encoding, ExperimentalUtf16UsesSurrogatePairs)
{
    // The emoji, above 0xFFFF, becomes a high and low surrogate pair.
    EXPECT_EQ(u"a\u00E9\xD83D\xDE00", experimental::utf8_to_utf16(aEacuteEmoji));
    EXPECT_EQ(u"ab", experimental::utf8_to_utf16("a\xFF" "b"));
    EXPECT_EQ(aEacuteEmoji, experimental::utf16_to_utf8(u"a\u00E9\xD83D\xDE00"));
}

TEST(Encoding, ExperimentalUtf16ToUtf8DropsUnpairedSurrogates)
{
    // In the last case the first high surrogate takes the second with it, and the low one then
    // left alone is dropped too.
    const struct {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {std::u16string{u'a', 0xDE00, u'b'}, "ab"},
        {std::u16string{u'a', 0xD83D}, "a"},
        // The unit after a high surrogate goes with it.
        {std::u16string{u'a', 0xD83D, u'b', u'c'}, "ac"},
        {std::u16string{u'a', 0xD83D, 0xD83D, 0xDE00, u'b'}, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(c.utf8, experimental::utf16_to_utf8(c.utf16));
    }
}

// ansi_to_utf8 reads the environment's encoding; the process itself stays in
// the "C" locale, as a program that never calls setlocale does.
class AnsiToUtf8 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* value = std::getenv("LC_ALL"))
            savedLcAll_ = value;
        // The tests rely on the process locale being C at the start.
        ASSERT_STREQ("C", std::setlocale(LC_ALL, nullptr));
    }
    void TearDown() override
    {
        // An LC_ALL that was unset or empty ends up unset.
        if (savedLcAll_.empty())
            unsetenv("LC_ALL");
        else
            setenv("LC_ALL", savedLcAll_.c_str(), 1);
    }

    static bool globalLocaleDecodesUtf8()
    {
        wchar_t wide[4];
        // mbstowcs returns 1 only when the current locale reads the two bytes as one wide
        // character.
        return std::mbstowcs(wide, "\xC3\xA9", 4) == 1;
    }

private:
    std::string savedLcAll_;
};

TEST_F(AnsiToUtf8, DecodesTheEnvironmentsEncoding)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(aEacuteEmoji, ansi_to_utf8(aEacuteEmoji));
    EXPECT_EQ("", ansi_to_utf8(""));
    // Invalid input gives empty text rather than a partial result.
    EXPECT_EQ("", ansi_to_utf8("a\xFF"));

    setenv("LC_ALL", "C", 1);
    EXPECT_EQ("plain", ansi_to_utf8("plain"));
    // In the C locale the two non-ASCII bytes cannot be decoded, which gives empty text.
    EXPECT_EQ("", ansi_to_utf8("\xC3\xA9"));
}

TEST_F(AnsiToUtf8, LeavesTheProcessAndTheCallingThreadsLocaleAlone)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    // Setting LC_ALL in the environment does not by itself change the process locale.
    ASSERT_FALSE(globalLocaleDecodesUtf8());

    const locale_t own = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    ASSERT_NE(static_cast<locale_t>(0), own);
    // A thread-local locale that ansi_to_utf8 must put back before it returns.
    uselocale(own);

    EXPECT_EQ(aEacuteEmoji, ansi_to_utf8(aEacuteEmoji));
    EXPECT_EQ("", ansi_to_utf8("\xFF"));  // the failing path restores too

    // uselocale with a null argument only reports the thread's current locale.
    EXPECT_EQ(own, uselocale(static_cast<locale_t>(0)));
    // The thread goes back to the global locale before its own is freed, since a locale still in
    // use must not be freed.
    uselocale(LC_GLOBAL_LOCALE);
    freelocale(own);

    EXPECT_STREQ("C", std::setlocale(LC_ALL, nullptr));
    EXPECT_FALSE(globalLocaleDecodesUtf8());
}

TEST_F(AnsiToUtf8, OtherThreadsNeverSeeALocaleChange)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    std::atomic<bool> converting{true};
    std::atomic<int> wrongResults{0};
    // Another thread runs 2000 conversions while this one polls the global locale.
    std::thread converter([&] {
        for (int i = 0; i < 2000; ++i) {
            if (ansi_to_utf8(aEacuteEmoji) != aEacuteEmoji)
                ++wrongResults;
        }
        converting = false;
    });

    int localeChangesSeen = 0;
    while (converting) {
        // Either a changed locale name or a change in decoding counts as a glimpse of a switch.
        if (std::string(std::setlocale(LC_ALL, nullptr)) != "C" || globalLocaleDecodesUtf8())
            ++localeChangesSeen;
    }
    converter.join();

    EXPECT_EQ(0, localeChangesSeen);
    // The conversions themselves must also stay correct throughout.
    EXPECT_EQ(0, wrongResults);
}
