/*
 * Unit tests for the header, cookie, Content-Range and short-read helpers. Table-driven cases pair
 * each input with its expected result. Where the reference pattern searches from
 * header_reference.h exist, the scanners are also compared against them, so each table pins the
 * reference too. Cookie results go through a std::map, so comparisons depend on names and values
 * only. A stress test feeds huge, NUL-bearing and non-UTF-8 texts that must not throw, and a
 * seeded random round compares the scanners with the reference on 20000 short texts.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>

#include <boost/asio/error.hpp>
#include <boost/asio/ssl/error.hpp>

#include "header_reference.h"
#include "http/http_header_parsing.h"

using namespace quillmark::http;
using qmtest::Fields;
using qmtest::fields;

namespace {

using CookieMap = std::map<std::string, std::string>;

// Copies the pairs into a std::map so equality ignores the order HttpCookies keeps; with a
// duplicate name, the map's range constructor keeps the first.
CookieMap cookieMap(const HttpCookies& cookies) {
    return {cookies.begin(), cookies.end()};
}

// Builds one Set-Cookie field per value, in the given order, which the "empty then value" and
// "longest wins" cases depend on.
HttpHeaders setCookies(std::initializer_list<std::string> values) {
    HttpHeaders headers;
    for (const auto& value : values)
        headers.emplace_back().name = "Set-Cookie", headers.back().value = value;
    return headers;
}

// Compares the four members one by one so a failure shows which member differs and for which
// input.
void expectSameRange(const HttpContentRange& expected, const HttpContentRange& actual, const std::string& value) {
    EXPECT_EQ(expected.valid, actual.valid) << value;
    EXPECT_EQ(expected.first, actual.first) << value;
    EXPECT_EQ(expected.last, actual.last) << value;
    EXPECT_EQ(expected.total, actual.total) << value;
}

}  // namespace

TEST(HeaderParsing, ContentSizeTypeChunkedAndLocation) {
    const HttpHeaders headers = {{"content-length", "abc"},
                                 {"Content-Length", "42"},
                                 {"Content-Length", "7"},
                                 {"CONTENT-TYPE", "text/html"},
                                 {"Location", "/next"}};
    // The result is 42, not 7, so the later matching field does not override it; " 1" with a
    // leading blank falls back to the default 5.
    EXPECT_EQ(42u, GetHttpContentSize(headers, 5));
    EXPECT_EQ(5u, GetHttpContentSize({{"Content-Length", " 1"}}, 5));  // no conversion with blanks
    EXPECT_FALSE(GetHttpContentSizeOpt({}));
    EXPECT_EQ("text/html", GetHttpContentType(headers));
    EXPECT_EQ("/next", redirectLocation(headers));
    EXPECT_EQ("", redirectLocation({{"Content-Location", "/x"}}));

    // Only a field value of exactly "chunked", in any case, counts: "gzip, chunked" is false, a
    // second Transfer-Encoding field holding it is true, and a longer field name never matches.
    const struct {
        HttpHeaders headers;
        bool chunked;
    } cases[] = {
        {{{"TRANSFER-ENCODING", "Chunked"}}, true},
        {{{"Transfer-Encoding", "gzip, chunked"}}, false},
        {{{"Transfer-Encoding", "gzip"}, {"transfer-encoding", "chunked"}}, true},
        {{{"Transfer-Encodings", "chunked"}}, false},
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.chunked, GetChunkedEncoding(c.headers)) << (c.headers.empty() ? "" : c.headers[0].value);
}

// "bytes 1-x/3 bytes 4-5/6" yields 4-5/6 because the broken first text never matches. In "bytes
// 99999999999999999999-1/2 bytes 4-5/6" the first text does match, and its overflowing number
// makes the result invalid instead of moving on.
TEST(HeaderParsing, ContentRange) {
    const struct {
        std::string value;
        HttpContentRange range;
    } cases[] = {
        {"bytes 0-499/900", {0, 499, 900, true}},
        {"  bytes\t10-19/20 trailing", {10, 19, 20, true}},
        {"x-bytes 1-2/3", {1, 2, 3, true}},  // searched anywhere
        {"bytes 0-18446744073709551615/18446744073709551615",
         {0, 18446744073709551615ull, 18446744073709551615ull, true}},
        {"bytes=0-499/900", {}},
        {"bytes */900", {}},
        {"bytes 0-499/99999999999999999999", {}},  // total beyond 64 bits
        {"bytes 1-x/3 bytes 4-5/6", {4, 5, 6, true}},
        {"bytes 99999999999999999999-1/2 bytes 4-5/6", {}},  // only the first match is converted
        {"BYTES 0-1/2", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        expectSameRange(c.range, ExtractHttpContentRange(c.value), c.value);
        expectSameRange(qmtest::referenceContentRange(c.value), ExtractHttpContentRange(c.value), c.value);
    }
    // Only the first Content-Range field is read: "junk" makes the result invalid despite the
    // valid second field. The field name matches in any case.
    expectSameRange({}, GetHttpContentRange({{"Content-Range", "junk"}, {"Content-Range", "bytes 0-1/2"}}), "first");
    expectSameRange({0, 1, 2, true}, GetHttpContentRange({{"content-range", "bytes 0-1/2"}}), "lower case");
    expectSameRange({}, GetHttpContentRange({}), "none");
}

// Pinned edge cases: "Via:2" without a blank after the colon is dropped, a line without a colon
// becomes part of the next field's name, and an empty value takes the following line.
TEST(HeaderParsing, ParseHttpHeadersFollowsTheLinePattern) {
    const struct {
        std::string text;
        Fields expected;
    } cases[] = {
        {"Age: 1\r\nVia:2\r\nDate:  3\r\n", {{"Age", "1"}, {"Date", "3"}}},
        {"Junk\r\nDate: 3", {{"Junk\r\nDate", "3"}}},
        {"A: \r\nB: 2\r\n", {{"A", "B: 2"}}},  // an empty value takes the next line
        {"A: \r\n", {{"A", "\n"}}},
        {"A: x\nB: y\fC: z", {{"A", "x"}, {"B", "y"}, {"C", "z"}}},
        {"A: x:y: z\r\n: v\r\n", {{"A", "x:y: z"}}},
        {"HTTP/1.1 200 OK\r\nServer: t\r\n\r\n", {{"HTTP/1.1 200 OK\r\nServer", "t"}}},
        {"", {}},
        {":", {}},
        {"A:", {}},
        {"A: ", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, fields(ParseHttpHeaders(c.text))) << c.text;
        EXPECT_EQ(qmtest::referenceHeaderFields(c.text), fields(ParseHttpHeaders(c.text))) << c.text;
    }
}

// Each field prints as name, " : ", value and a newline, empty values included.
TEST(HeaderParsing, DbgFormatHeaders) {
    HttpSimpleResponse response;
    response.headers = {{"Age", "1"}, {"Via", ""}};
    EXPECT_EQ("Age : 1\nVia : \n", dbgFormatHeaders(response));
}

// A pair ends at ';' or at the end of the text, and a name keeps its blanks ("c "). Text without
// '=' joins the next name ("HttpOnly; id"). An empty or "" value drops the pair, so "a=" erases
// a=1 from the map while ExtractHttpCookie still returns a=1.
TEST(HeaderParsing, ExtractHttpCookies) {
    const struct {
        std::string text;
        CookieMap cookies;
        std::pair<std::string, std::string> first;
    } cases[] = {
        {"a=1; b=\"\"; c = 3;", {{"a", "1"}, {"c ", "3"}}, {"a", "1"}},
        {"id=abc", {{"id", "abc"}}, {"id", "abc"}},  // the end of the text ends the pair
        {"id=abc; Path=/; HttpOnly", {{"id", "abc"}, {"Path", "/"}}, {"id", "abc"}},
        {"HttpOnly; id=1;", {{"HttpOnly; id", "1"}}, {"HttpOnly; id", "1"}},
        {"a=1; a=; b=2", {{"b", "2"}}, {"a", "1"}},
        {"  =x;", {{" ", "x"}}, {" ", "x"}},
        {"=x; y=1", {{"x; y", "1"}}, {"x; y", "1"}},
        {"no pair here", {}, {}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.cookies, cookieMap(ExtractHttpCookies(c.text))) << c.text;
        EXPECT_EQ(c.first, ExtractHttpCookie(c.text)) << c.text;
    }
}

// Only a field's first pair counts. Within one call the longest value wins: long-value beats short
// in either order. An empty value erases a stored cookie, while any nonempty value replaces one,
// even a longer stored value.
TEST(HeaderParsing, ParseHttpCookiesLetsTheLongestValueWin) {
    const struct {
        const char* name;
        HttpHeaders headers;
        CookieMap before;
        CookieMap after;
    } cases[] = {
        {"empty then value", setCookies({"id=; Path=/", "id=abc; Path=/"}), {}, {{"id", "abc"}}},
        {"value then empty", setCookies({"id=abc; Path=/", "id=; Path=/"}), {}, {{"id", "abc"}}},
        {"no attributes", setCookies({"id=abc"}), {}, {{"id", "abc"}}},
        {"longest wins", setCookies({"id=long-value", "id=short"}), {}, {{"id", "long-value"}}},
        {"empty removes a stored one", setCookies({"id=\"\"; Max-Age=0"}), {{"id", "old"}, {"x", "1"}}, {{"x", "1"}}},
        {"replaces a stored one", setCookies({"id=n"}), {{"id", "older"}}, {{"id", "n"}}},
        {"only the first pair of a field", setCookies({"a=1; b=2"}), {}, {{"a", "1"}}},
        {"other fields ignored", HttpHeaders{{"Cookie", "a=1;"}}, {}, {}},
        {"name in any case", HttpHeaders{{"SET-COOKIE", "id=abc"}}, {}, {{"id", "abc"}}},
        {"field without pair", setCookies({"garbage"}), {{"x", "1"}}, {{"x", "1"}}},
    };
    for (const auto& c : cases) {
        HttpCookies cookies;
        for (const auto& [name, value] : c.before)
            cookies.SetCookie(name, value);
        ParseHttpCookies(c.headers, cookies);
        EXPECT_EQ(c.after, cookieMap(cookies)) << c.name;
        // The returning overload starts from no cookies, so it is compared only in the cases that
        // have no stored cookies.
        if (c.before.empty()) {
            EXPECT_EQ(c.after, cookieMap(ParseHttpCookies(c.headers))) << c.name;
        }
    }
}

TEST(HeaderParsing, UseHttpCookiesJoinsInMapOrder) {
    EXPECT_EQ("", UseHttpCookies({}));
    EXPECT_EQ("id=abc", UseHttpCookies(HttpCookies({"id", "abc"})));

    HttpCookies three({"a", "1"});
    three.SetCookie("b", "2");
    three.SetCookie("c", "3");
    std::string expected;
    // The expected text comes from iterating the same container, so the test fixes the "; "
    // separator and name=value form but not the order.
    for (const auto& [name, value] : three)
        expected += (expected.empty() ? "" : "; ") + name + "=" + value;
    EXPECT_EQ(expected, UseHttpCookies(three));
}

TEST(HeaderParsing, SslShortReadIsOneCodeOfOneCategory) {
    using boost::system::error_code;
    // Only stream_truncated counts; code 1 in other categories, eof and success do not.
    EXPECT_TRUE(isSslShortRead(boost::asio::ssl::error::stream_truncated));
    EXPECT_FALSE(isSslShortRead(error_code(1, boost::system::system_category())));
    EXPECT_FALSE(isSslShortRead(error_code(1, boost::system::generic_category())));
    EXPECT_FALSE(isSslShortRead(error_code(1, boost::asio::error::get_misc_category())));
    EXPECT_FALSE(isSslShortRead(error_code(1, boost::asio::error::get_ssl_category())));
    EXPECT_FALSE(isSslShortRead(boost::asio::error::eof));
    EXPECT_FALSE(isSslShortRead(error_code()));
}

// What a peer sends never makes the parsers throw: very long values (which
// exhaust a backtracking search), NULs and bytes that are no UTF-8.
TEST(HeaderParsing, NetworkInputNeverThrows) {
    // Sizes of 11 KiB, 15 KiB and 1 MiB; the whole value must come back from both functions.
    for (const std::size_t size : {11 * 1024, 15 * 1024, 1024 * 1024}) {
        const std::string value(size, 'v');
        HttpCookies cookies;
        ASSERT_NO_THROW(ParseHttpCookies(setCookies({"id=" + value}), cookies)) << size;
        EXPECT_EQ(value, cookies.GetValue("id")) << size;
        EXPECT_EQ(value, ExtractHttpCookies("id=" + value).GetValue("id")) << size;
    }
    const std::string odd[] = {
        std::string(1 << 20, '\n'),
        std::string(1 << 20, 'x'),
        std::string(1 << 20, ' '),
        std::string(1 << 20, ':'),
        std::string(1 << 20, '='),
        "A:" + std::string(1 << 20, ' '),
        "bytes " + std::string(1 << 20, '1'),
        std::string("id=a\0b; x\0=1\r\nN\0: v\0\r\n", 22),
        "id=\xff\xfe\xc3; \x80\x81: \xed\xa0\x80\r\n",
    };
    for (const auto& text : odd) {
        EXPECT_NO_THROW(ParseHttpHeaders(text));
        EXPECT_NO_THROW(ExtractHttpCookies(text));
        EXPECT_NO_THROW(ExtractHttpCookie(text));
        EXPECT_NO_THROW(ParseHttpCookies(setCookies({text})));
        EXPECT_NO_THROW(ExtractHttpContentRange(text));
    }
    // NULs inside a name and a value are kept: two and three bytes.
    const HttpHeaders nul = ParseHttpHeaders(std::string("N\0: v\0w\r\n", 9));
    EXPECT_EQ((Fields{{std::string("N\0", 2), std::string("v\0w", 3)}}), fields(nul));
}

// The scanners against Boost.Regex searches with the patterns they stand for,
// over short texts made of the characters that steer those patterns.
TEST(HeaderParsing, ScannersMatchTheReferencePatterns) {
    // Pieces that steer the patterns: separators, CRLF, form feed, quotes, digits, the word
    // "bytes", a NUL and a lone non-ASCII byte.
    const std::string pieces[] = {"a",   "b", ":",    " ",     "\t", "\r", "\n", "\r\n", "\f",
                                  "=",   ";", "\"\"", "bytes", "1",  "9",  "-",  "/",    std::string(1, '\0'),
                                  "\xc3"};
    // A fixed seed gives every run the same texts, so a failure reproduces.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    // At most 14 pieces per text, so the backtracking references stay quick.
    std::uniform_int_distribution<int> length(0, 14);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int i = length(random); i > 0; --i)
            text += pieces[pick(random)];

        // ASSERT stops at the first mismatch, and PrintToString shows the text with its control
        // bytes escaped.
        ASSERT_EQ(qmtest::referenceHeaderFields(text), fields(ParseHttpHeaders(text))) << testing::PrintToString(text);

        ASSERT_EQ(cookieMap(qmtest::referenceCookies(text)), cookieMap(ExtractHttpCookies(text)))
            << testing::PrintToString(text);
        ASSERT_TRUE(qmtest::sameRange(qmtest::referenceContentRange(text), ExtractHttpContentRange(text)))
            << testing::PrintToString(text);
    }
}
