#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/regex/pattern_except.hpp>

#include "core/replace_regex.h"
#include "core/text.h"

using namespace quillmark;

namespace {

// Expected bytes in UTF-8. Each lone surrogate is written as the three-byte form of its own
// number, which is what a half with no partner decodes to.
const std::string eAcute = "\xC3\xA9";
const std::string grinningFace = "\xF0\x9F\x98\x80";
const std::string highSurrogateD83D = "\xED\xA0\xBD";
const std::string lowSurrogateDE00 = "\xED\xB8\x80";

}  // namespace

TEST(Text, CountUtf8CodePointsSkipsContinuationBytes)
{
    // Bytes 0x80 to 0xBF are continuations and are not counted; every other byte starts one code
    // point. So "a" + 2 bytes + 4 bytes counts 3, and 0xC0 and 0xFF count one each.
    const struct {
        std::string text;
        std::size_t count;
    } cases[] = {
        {"", 0},
        {"a" + eAcute + grinningFace, 3},
        {"\x80\xBF", 0},    // stray continuation bytes
        {"\xC0\xFF", 2},    // invalid lead bytes still count
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.count, count_utf8_code_points(c.text)) << c.text;
}

TEST(Text, CorrectXmlCharsRemovesWhatXmlCannotCarry)
{
    // Boundary values on each side of every removed range. The C1 block 0x7F to 0x9F goes while
    // 0xA0 stays, and 0xFDD0 to 0xFDDF goes while 0xFDCF and 0xFDE0 stay. Every value tested from
    // 0x10000 up is removed too.
    const std::vector<unsigned> kept = {0x09, 0x0A, 0x0D, 0x20, 0x7E, 0xA0, 0xD7FF, 0xE000, 0xFDCF, 0xFDE0, 0xFFFD};
    const std::vector<unsigned> removed = {0x00, 0x08,   0x0B,   0x0C,   0x0E,   0x1F,    0x7F,
                                           0x9F, 0xD800, 0xDFFF, 0xFDD0, 0xFDDF, 0xFFFE,  0xFFFF,
                                           0x10000, 0x1F600, 0x10FFFF};
    std::wstring mixed;
    std::wstring expected;
    // Puts each kept character right after a removed one, so the expected string is the kept
    // values alone, in order.
    for (std::size_t i = 0; i < std::max(kept.size(), removed.size()); ++i) {
        if (i < removed.size())
            mixed += static_cast<wchar_t>(removed[i]);
        if (i < kept.size()) {
            mixed += static_cast<wchar_t>(kept[i]);
            expected += static_cast<wchar_t>(kept[i]);
        }
    }
    EXPECT_EQ(expected, correct_xml_chars(mixed));
}

// `decode` points at one of the decoder variants, so a single table can compare how they differ on
// the same kind of input.
struct EscapeCase {
    const char* name;
    std::string (*decode)(const std::string&);
    std::string text;
    std::string expected;
};

TEST(Text, ReplaceUCodesDecodesEscapes)
{
    const EscapeCase cases[] = {
        {"4 lower", &ReplaceUCodes4, "\\u00e9", eAcute},
        {"4 upper", &ReplaceUCodes4, "\\u00E9", eAcute},
        {"4 in text", &ReplaceUCodes4, "caf\\u00e9 \\u00e9t\\u00e9!", "caf" + eAcute + " " + eAcute + "t" + eAcute + "!"},
        {"4 too short", &ReplaceUCodes4, "\\u00e ", "\\u00e "},
        {"4 takes four", &ReplaceUCodes4, "\\u00411", "A1"},
        {"run ends at blank", &ReplaceUCodes, "\\u41 ", "A "},
        {"run consumes letters", &ReplaceUCodes, "\\u41z", "A"},
        {"run next to run", &ReplaceUCodes, "\\u41\\u42", "AB"},
        {"6 minus 0x2500", &ReplaceUCodes6, "\\u002541", "A"},
        {"6 too short", &ReplaceUCodes6, "\\u02541", "\\u02541"},
        {"digits then letters", &ReplaceUCodes4, "\\u41zz", "A"},
        {"hex letters then others", &ReplaceUCodes4, "\\ua1zz", "\xC2\xA1"},
        {"no escape", &ReplaceUCodes, "u0041 \\x41", "u0041 \\x41"},
    };
    for (const EscapeCase& c : cases)
        EXPECT_EQ(c.expected, c.decode(c.text)) << c.name;
}

TEST(Text, ReplaceUCodesCombinesSurrogatePairs)
{
    // A high half directly followed by a low half is combined: (0xD83D - 0xD800) * 0x400 + (0xDE00
    // - 0xDC00) + 0x10000 = 0x1F600, written as four UTF-8 bytes. In "high twice" only the second
    // high has a low after it, so the first stays alone.
    const EscapeCase cases[] = {
        {"pair, 4", &ReplaceUCodes4, "\\uD83D\\uDE00", grinningFace},
        {"pair, run", &ReplaceUCodes, "\\ud83d\\ude00", grinningFace},
        {"pair in text", &ReplaceUCodes4, "x\\uD83D\\uDE00y\\uD83D\\uDE00", "x" + grinningFace + "y" + grinningFace},
        // Anything short of an adjacent high-low pair keeps each half on its own.
        {"lone high", &ReplaceUCodes4, "\\uD83Dx", highSurrogateD83D + "x"},
        {"lone low", &ReplaceUCodes4, "\\uDE00", lowSurrogateDE00},
        {"low then high", &ReplaceUCodes4, "\\uDE00\\uD83D", lowSurrogateDE00 + highSurrogateD83D},
        {"high, blank, low", &ReplaceUCodes4, "\\uD83D \\uDE00", highSurrogateD83D + " " + lowSurrogateDE00},
        {"high twice", &ReplaceUCodes4, "\\uD83D\\uD83D\\uDE00", highSurrogateD83D + grinningFace},
        {"high, non-hex", &ReplaceUCodes4, "\\uD83D\\uzzzz", highSurrogateD83D + "\\uzzzz"},
    };
    for (const EscapeCase& c : cases)
        EXPECT_EQ(c.expected, c.decode(c.text)) << c.name;
}

TEST(Text, ReplaceUCodesKeepsEscapesThatNameNoNumber)
{
    // An escape whose digits do not start with a hex digit, or that overflows 32 bits, is kept
    // exactly as written. Decoding then goes on with the escapes after it.
    const EscapeCase cases[] = {
        {"4 letters", &ReplaceUCodes4, "a\\uzzzzb", "a\\uzzzzb"},
        {"4 after hex", &ReplaceUCodes4, "\\uzz41", "\\uzz41"},
        {"run", &ReplaceUCodes, "say \\uhello!", "say \\uhello!"},
        {"6", &ReplaceUCodes6, "\\ux02541", "\\ux02541"},
        {"next one still decoded", &ReplaceUCodes4, "\\uqqqq\\u0041", "\\uqqqqA"},
        // More than 32 bits cannot be read as a number either.
        {"too large", &ReplaceUCodes, "\\u100000000", "\\u100000000"},
    };
    for (const EscapeCase& c : cases) {
        const std::string decoded = c.decode(c.text);
        EXPECT_EQ(c.expected, decoded) << c.name;
        // A failed parse must not show up as code point zero in the output.
        EXPECT_EQ(std::string::npos, decoded.find('\0')) << c.name;
    }
}

TEST(Text, ReplaceUCodes6DropsEscapesBelowItsOffset)
{
    // Values below 0x2500 would go negative after the subtraction and are dropped: 0x41 and 0x24FF
    // both vanish. 0x2500 itself gives 0, which comes out as a single NUL byte.
    EXPECT_EQ("ab", ReplaceUCodes6("a\\u000041b"));
    EXPECT_EQ("a", ReplaceUCodes6("a\\u0024FF"));
    EXPECT_EQ(std::string(1, '\0'), ReplaceUCodes6("\\u002500"));
}

TEST(Text, ReplaceUCodes4_16GivesOneElementPerCharacter)
{
    // The wide result holds a combined pair as one element, 0x1F600, which needs a wchar_t wider
    // than 16 bits. A lone half becomes its own element. UTF-8 already present in the input, like
    // the é, is decoded as well.
    const struct {
        std::string text;
        std::wstring expected;
    } cases[] = {
        {eAcute + "\\u0041", L"\u00E9A"},
        {"\\uD83D\\uDE00", L"\U0001F600"},
        {"\\uD83D!", std::wstring{static_cast<wchar_t>(0xD83D), L'!'}},
        {"\\uDE00", std::wstring(1, static_cast<wchar_t>(0xDE00))},
        {"\\uzzzz", L"\\uzzzz"},
        {"\\u004", L"\\u004"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ReplaceUCodes4_16(c.text)) << c.text;
}

TEST(Text, ExtractJsonAfterRegexFindsTheBalancedObject)
{
    // Braces inside arrays and inside a string, plus an escaped quote in that string, must not
    // change the nesting depth. The é checks that bytes above 0x7F are copied through.
    const std::string object = R"({"a": {"b": [1, {"c": 2}]}, "s": "}{ \" }", "t": ")" + eAcute + R"("})";
    const struct {
        const char* name;
        std::string page;
        std::string regex;
        std::string expected;
    } cases[] = {
        {"nested", "<script>var data = " + object + "; more}</script>", "data\\s*=\\s*", object},
        {"first match only", "data = {\"x\": 1} data = {\"y\": 2}", "data = ", "{\"x\": 1}"},
        {"object further on", "data = [1, {\"x\": {}}]", "data = ", "{\"x\": {}}"},
        {"escaped brace outside strings", "data = \\{ {\"x\": 1}", "data = ", "{\"x\": 1}"},
        {"unclosed", "data = {\"a\": {\"b\": 1}", "data = ", ""},
        {"no object", "data = 42", "data = ", ""},
        {"no match", "{\"a\": 1}", "data = ", ""},
        {"regex groups", "window.state={\"k\":\"v\"};", "window\\.(state|data)=", "{\"k\":\"v\"}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, extractJsonAfterRegex(c.page, c.regex)) << c.name;
}

TEST(Text, ExtractJsonAfterRegexRejectsAnInvalidExpression)
{
    // A pattern that does not compile throws instead of yielding an empty result.
    EXPECT_THROW(extractJsonAfterRegex("data = {}", "data = ("), boost::regex_error);
}

TEST(Text, TrimShortensAndCollapsesWhiteSpace)
{
    // Text over the limit keeps its first `length` bytes plus " ... ". A run of white space is
    // replaced by its first character, so the tab in "\t  x  " survives. The é row cuts after
    // three bytes, leaving half of the second é.
    const struct {
        std::string text;
        std::size_t length;
        std::string expected;
    } cases[] = {
        {"abcdefghij", 4, "abcd ... "},
        {"one   two", 20, "one two"},
        {"a \t\n b", 20, "a b"},
        {"\t  x  ", 20, "\tx "},
        {"abcd", 4, "abcd"},
        {"abc", 0, ""},
        {"", 5, ""},
        {"          x", 3, " "},  // only the first six bytes are looked at
        {eAcute + eAcute, 3, eAcute + "\xC3 ... "},  // counts bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Trim(c.text, c.length)) << "\"" << c.text << "\", " << c.length;
}

TEST(Text, SplitTrimsThenSplitsAtEverySeparator)
{
    using Tokens = std::vector<std::string>;
    // The text is trimmed before splitting, so the outer blanks of "  a , b \n" go but those
    // beside the comma stay. Compression merges only adjacent separators: leading and trailing
    // ones still give empty tokens. Empty or all-blank text gives one empty token.
    const auto on = boost::algorithm::token_compress_on;
    const auto off = boost::algorithm::token_compress_off;
    const struct {
        std::string text;
        boost::algorithm::token_compress_mode_type mode;
        Tokens expected;
    } cases[] = {
        {"a,,b", on, {"a", "b"}},
        {"a,,b", off, {"a", "", "b"}},
        {",a,", off, {"", "a", ""}},
        {",,a,,", on, {"", "a", ""}},
        {"  a , b \n", off, {"a ", " b"}},
        {"", off, {""}},
        {"   ", on, {""}},
        {"a;b", off, {"a;b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Split(c.text, ',', c.mode)) << "\"" << c.text << "\"";
}

TEST(Text, ReplaceRegexUsesPerlPatternsAndFormats)
{
    // Formats use Perl syntax: `$&` is the whole match and `$2$1` swaps the two groups. With no
    // match the input comes back unchanged.
    EXPECT_EQ(L"a<1>b<22>c", ReplaceRegex(std::wstring(L"a1b22c"), L"\\d+", L"<$&>"));
    EXPECT_EQ(L"1a 2b", ReplaceRegex(std::wstring(L"a1 b2"), L"(\\w)(\\d)", L"$2$1"));
    EXPECT_EQ(L"unchanged", ReplaceRegex(std::wstring(L"unchanged"), L"\\d", L"#"));
    EXPECT_EQ("x-y-z", ReplaceRegex(std::string("x  y\tz"), std::string("\\s+"), std::string("-")));
}
