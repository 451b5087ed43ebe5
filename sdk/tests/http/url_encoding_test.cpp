#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include "core/text.h"
#include "http/url_encoding.h"

using namespace quillmark::http;

TEST(UrlEncoding, RebuildUrlResolvesDotSegments) {
    const struct {
        std::string url;
        std::string expected;
    } cases[] = {
        {"scheme://host/a/b/../c/./d/", "scheme://host/a/c/d/"},
        {"scheme://host/a//../b", "scheme://host/a/b"},
        {"scheme://host/../x", "scheme://x"},  // the host is a segment like any other
        {"scheme://host/a/b/..", "scheme://host/a"},
        {"scheme://host/a/./", "scheme://host/a/"},
        {"scheme://host/a?q=/../b", "scheme://host/b"},  // so is the query
        {"a/./b", "a/b"},
        {"/a/../b", "/b"},
        {"", ""},
        {"/", "/"},
    };
    // `RebuildUrl` works in place, so each case edits a copy.
    for (auto c : cases) {
        std::string url = c.url;
        RebuildUrl(url);
        EXPECT_EQ(c.expected, url) << c.url;
    }

    // Each of these has a ".." with nothing left that it may remove.
    for (const std::string bad : {"scheme://../x", "/../x", "..", "scheme://host/../../x", "scheme:///a/../../x"}) {
        std::string url = bad;
        try {
            RebuildUrl(url);
            ADD_FAILURE() << bad << " gave " << url;
        } catch (const std::string& error) {
            // The failure is thrown as a plain `std::string`, and the argument is left exactly as
            // it was passed.
            EXPECT_EQ("Can't build Url", error);
            EXPECT_EQ(bad, url);
        }
    }
}

TEST(UrlEncoding, UrlHasParameters) {
    // A "?" counts even as the last character; a "#" fragment alone does not.
    EXPECT_TRUE(UrlHasParameters("http://h/p?"));
    EXPECT_TRUE(UrlHasParameters("?a=1"));
    EXPECT_FALSE(UrlHasParameters("http://h/p#frag"));
}

TEST(UrlEncoding, UrlEncodeAndDecode) {
    // Characters outside the kept set, including "~" and "/", become "%XX" with upper-case hex,
    // byte by byte; so a two-byte sequence becomes two escapes.
    EXPECT_EQ("a%20b%7Ec%2F%C3%A9", UrlEncode("a b~c/\xC3\xA9"));
    const std::string safe = "azAZ09-_.!'()*";
    EXPECT_EQ(safe, UrlEncode(safe));
    // The string is built with an explicit length of 4, so the embedded NUL is part of the input
    // and is encoded as "%00".
    EXPECT_EQ("%2B%25%00%FF", UrlEncode(std::string("+%\0\xFF", 4)));

    // Decoding is lenient. "+" becomes a space, and a "%" with fewer than two characters after it
    // stays literal. Hex digits may be either case. The two characters after "%" are always
    // consumed but read only up to the first non-digit: "%4g" gives byte 4, and "%zz" gives byte
    // 0.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"a+b%41%4", "a bA%4"},  // the last "%" has one character after it
        {"%e9%C3%a9", "\xE9\xC3\xA9"},
        {"%4g", "\x04"},  // reading stops at the first non-digit
        {"%zz1", std::string("\0"
                             "1",
                             2)},
        {"%", "%"},
        {"100%", "100%"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, UrlDecode(c.text)) << c.text;

    // All 256 byte values must survive encoding and then decoding.
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    EXPECT_EQ(everyByte, UrlDecode(UrlEncode(everyByte)));
}

TEST(UrlEncoding, DecodeParameters) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Pieces are split on "&" and ";", with the outer spaces trimmed. A piece with one "=" or a
    // run of them gives a pair, and a piece without "=" gives an empty value. A piece with two
    // separate "=" is dropped. Splitting happens before decoding, so "%3D" and "%26" land inside
    // keys and values. The empty piece inside "&&" gives nothing, yet a leading "&" and an empty
    // query each give one empty pair.
    const struct {
        std::string query;
        Pairs expected;
    } cases[] = {
        {" a=1&&b=x+y%21;c ", {{"a", "1"}, {"b", "x y!"}, {"c", ""}}},
        {"a=b=c&d=1", {{"d", "1"}}},  // more than two parts: dropped
        {"a==b", {{"a", "b"}}},       // "=" runs count as one
        {"a=1&a=2", {{"a", "1"}, {"a", "2"}}},
        {"k%3D=v%26", {{"k=", "v&"}}},
        {"&a", {{"", ""}, {"a", ""}}},
        {"", {{"", ""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, DecodeParameters(c.query)) << c.query;
}

TEST(UrlEncoding, ReplaceXmlEscInOrder) {
    // "&amp;quot;" turns into a quote, so "&amp;" is replaced before "&quot;" and its result is
    // matched again. "&nbsp;" is not one of the replaced names.
    EXPECT_EQ("\"", ReplaceXmlEsc("&amp;quot;"));
    EXPECT_EQ("<", ReplaceXmlEsc("&amp;lt;"));
    EXPECT_EQ("<>'\"& &nbsp;", ReplaceXmlEsc("&lt;&gt;&apos;&quot;&amp; &nbsp;"));
}

TEST(UrlEncoding, ReplaceUCodesForwardToTheCoreLibrary) {
    // Each input is run through all three widths; only agreement with the core functions is
    // required, whatever they return.
    for (const std::string text : {"\\u0041\\u00e9", "\\u41 x", "\\u000041", "plain"}) {
        EXPECT_EQ(quillmark::ReplaceUCodes(text), ReplaceUCodes(text)) << text;
        EXPECT_EQ(quillmark::ReplaceUCodes4(text), ReplaceUCodes4(text)) << text;
        EXPECT_EQ(quillmark::ReplaceUCodes6(text), ReplaceUCodes6(text)) << text;
    }
    // One fixed result: two four-digit escapes give "A" followed by a two-byte sequence.
    EXPECT_EQ("A\xC3\xA9", ReplaceUCodes4("\\u0041\\u00e9"));
}

// Only decimal references ending in ";" are replaced, and only the low byte of the number is kept.
// For example, 321 = 256 + 65 gives "A", 233 gives the single byte 0xE9, and 2147483647 gives
// 0xFF.
TEST(UrlEncoding, ReplaceHtmlCodesKeepsTheLowByte) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"&#65;", "A"},
        {"&#321;", "A"},
        {"x&#233;y", "x\xE9y"},
        {"&#2147483647;", "\xFF"},
        {"&#x41; &#; &#65", "&#x41; &#; &#65"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ReplaceHtmlCodes(c.text)) << c.text;
    // 2147483648 is one past the largest 32-bit signed int, so the conversion throws
    // `boost::bad_lexical_cast` rather than wrapping.
    EXPECT_THROW(ReplaceHtmlCodes("ok &#2147483648;"), boost::bad_lexical_cast);
}

// Here code points are written out as UTF-8. Entity names match in any letter case, and hex is
// read after "&#x" and also after "&#0x". Numbers that are surrogates, above U+10FFFF or wider
// than 32 bits vanish without a trace. Forms such as "&#X", "&#00x" or a missing ";" are left as
// text.
TEST(UrlEncoding, ReplaceHtmlSpecialChars) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"&lt;&#x41;&#0x42;&#67;&Euro;&nbsp;",
         "<ABC\xE2\x82\xAC"
         "X"},
        {"&QUOT;&amp;&gt;", "\"&>"},
        {"&#233;&#xe9;", "\xC3\xA9\xC3\xA9"},
        {"&#X41;&#00x41;&amp", "&#X41;&#00x41;&amp"},  // not references
        {"a&#55296;b", "ab"},                          // a surrogate is no character
        {"a&#1114112;b", "ab"},                        // beyond Unicode
        {"a&#4294967296;b&#x100000000;c", "abc"},      // beyond 32 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, ReplaceHtmlSpecialChars(c.text)) << c.text;
        // The in-place variant must give exactly what the returning one gives.
        std::string inPlace = c.text;
        ReplaceHtmlSpecialCharsInPlace(inPlace);
        EXPECT_EQ(c.expected, inPlace) << c.text;
    }
}

TEST(UrlEncoding, ReplaceSlashSequences) {
    // "\x" followed by two hex digits is read as a code point and written as UTF-8, so "\xe9"
    // becomes two bytes. One digit or non-hex digits leave the text as it is.
    EXPECT_EQ("A\xC3\xA9\\x4 \\xZZ", ReplaceSlashSpecialChars("\\x41\\xe9\\x4 \\xZZ"));
    EXPECT_EQ("a\nb\\t\\/\"\\u0041", ReplaceSlashEscaping("a\\nb\\t\\\\\\/\\\"\\u0041"));
}
