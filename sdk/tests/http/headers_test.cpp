/*
 * Unit tests for the header list and the helpers around it, each case compared with literal
 * expected fields. Name lookups ignore case and stop at the first matching field. Setters either
 * change that field in place, keeping its stored spelling and position, or append a new field at
 * the end. Where a free function mirrors a member, both run on the same table so they cannot drift
 * apart. Each table row names itself in the failure message.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include <boost/regex/pattern_except.hpp>

#include "core/search_regex.h"
#include "header_reference.h"
#include "http/http_headers.h"
#include "http/http_simple_request.h"
#include "http/http_simple_response.h"

using namespace quillmark::http;
using qmtest::Fields;
using qmtest::fields;

TEST(HttpHeaders, LookupTakesTheFirstFieldMatchingWithoutCase) {
    const HttpHeaders empty;
    EXPECT_EQ(empty.end(), empty.Find("Host"));
    // A missing field and a field with an empty value read the same through GetHeader; only Find
    // tells them apart.
    EXPECT_EQ("", empty.GetHeader("Host"));

    // "X-Twice" and "x-twice" differ only in case, so a lookup for either spelling must stop at
    // index 1 and give "first".
    const HttpHeaders headers = {{"Content-Type", "text/html"}, {"X-Twice", "first"}, {"x-twice", "second"}};
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"content-type", "text/html"}, {"CONTENT-TYPE", "text/html"}, {"Content-Typ", ""},  // one character shorter
        {"Content-Types", ""},         {"X-TWICE", "first"},          {"", ""},
    };
    // "Content-Typ" and "Content-Types" show the name must match in full, not as a prefix; the
    // empty name matches no field.
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, headers.GetHeader(c.name)) << c.name;
        EXPECT_EQ(c.value, GetHttpHeaderValue(headers, c.name)) << c.name;
    }
    // The lowercase query still lands on position 1, the first field of that name, and not on the
    // exact-case field at 2.
    EXPECT_EQ(headers.begin() + 1, headers.Find("x-twice"));
}

TEST(HttpHeaders, IndexByNameAppendsAMissingField) {
    HttpHeaders headers = {{"Accept", "*/*"}};
    // Indexing by a missing name appends an empty field and returns a reference to its value, so
    // even a read grows the list.
    EXPECT_EQ("", headers["Range"]);
    EXPECT_EQ((Fields{{"Accept", "*/*"}, {"Range", ""}}), fields(headers));

    // The existing field is found without regard to case, so only its value changes and "Accept"
    // keeps its capital.
    headers["accept"] = "text/plain";
    EXPECT_EQ((Fields{{"Accept", "text/plain"}, {"Range", ""}}), fields(headers));
    EXPECT_EQ("Accept", headers[0].name);  // index by position still works
}

TEST(HttpHeaders, SetHeaderKeepsPositionAndStoredName) {
    HttpHeaders headers = {{"Accept", "*/*"}, {"user-agent", "old"}};
    // SetHeader returns the list, which is what lets the calls chain: "User-Agent" updates
    // "user-agent" in place, while "Range" is new and goes last.
    headers.SetHeader("User-Agent", std::string("new")).SetHeader("Range", "bytes=0-");
    EXPECT_EQ((Fields{{"Accept", "*/*"}, {"user-agent", "new"}, {"Range", "bytes=0-"}}), fields(headers));
}

TEST(HttpHeaders, ApplyingAListChangesFirstOccurrencesAndAppendsNewNames) {
    HttpHeaders target = {{"A", "1"}, {"B", "2"}, {"b", "3"}};
    const HttpHeaders source = {{"b", "x"}, {"C", "4"}, {"D", "5"}, {"c", "6"}};
    // Each source field sets the first target field of that name. The second "B"-named target
    // field (value 3) is never touched. "C" is appended with 4, then "c" overwrites it with 6 but
    // keeps the spelling "C".
    HttpHeaders& result = ApplyHeaders(target, source);
    EXPECT_EQ(&target, &result);
    EXPECT_EQ((Fields{{"A", "1"}, {"B", "x"}, {"b", "3"}, {"C", "6"}, {"D", "5"}}), fields(target));

    HttpHeaders self = {{"A", "1"}, {"B", "2"}};
    // Every name in a list is already present in that same list, so applying it to itself appends
    // nothing and sets each value to itself.
    self += self;
    EXPECT_EQ((Fields{{"A", "1"}, {"B", "2"}}), fields(self));
}

TEST(HttpHeaders, GetHeaderRegexReturnsTheWholeValueOfTheFirstFieldWithAGroup) {
    const HttpHeaders headers = {{"Link", "no digits"}, {"link", "page 42 of 50"}, {"Link", "page 7"}};
    // The first field whose value gives a group 1 is the lowercase "link"; its whole value comes
    // back, not just "42".
    EXPECT_EQ("page 42 of 50", headers.GetHeaderRegex("LINK", "page (\\d+)"));
    EXPECT_EQ("page 42 of 50", GetHttpHeaderValueRegex(headers, "Link", "page (\\d+)"));
    // The value matches, but with no group 1 the lookup gives an empty string.
    EXPECT_EQ("", headers.GetHeaderRegex("Link", "page \\d+"));  // no group 1
    EXPECT_EQ("", headers.GetHeaderRegex("Via", "(.*)"));
    // A pattern that does not compile throws out of the lookup instead of giving an empty result.
    EXPECT_THROW(headers.GetHeaderRegex("Link", "(unclosed"), boost::regex_error);
}

TEST(HttpHeaders, ApplyCookiesJoinsTheCookieField) {
    const HttpCookies one({"b", "2"});
    const struct {
        const char* name;
        HttpHeaders headers;
        HttpCookies cookies;
        Fields expected;
    } cases[] = {
        {"empty map leaves the field", {{"cookie", "a=1"}}, {}, {{"cookie", "a=1"}}},
        {"joined at the same place",
         {{"cookie", "a=1"}, {"Accept", "*/*"}},
         one,
         {{"cookie", "a=1; b=2"}, {"Accept", "*/*"}}},
        {"appended when missing", {{"Accept", "*/*"}}, one, {{"Accept", "*/*"}, {"Cookie", "b=2"}}},
        {"no separator after an empty field", {{"COOKIE", ""}}, one, {{"COOKIE", "b=2"}}},
    };
    for (const auto& c : cases) {
        // A non-empty Cookie field, found without case, gets "; " plus the cookies. An empty one
        // gets no separator, and with no such field a "Cookie" field is appended.
        EXPECT_EQ(c.expected, fields(c.headers.ApplyCookies(c.cookies))) << c.name;
        EXPECT_EQ(c.expected, fields(ApplyCookies(c.headers, c.cookies))) << c.name;
    }
}

// No text set through the list's own setters can end a field and start another one.
TEST(HttpHeaders, SettersRefuseLineBreaksAndNul) {
    // The NUL case needs the explicit length 3, since a plain literal would end at the NUL.
    const std::string bad[] = {"a\r\nX-Injected: 1", "a\rb", "a\nb", std::string("a\0b", 3)};
    for (const auto& text : bad) {
        HttpHeaders headers = {{"Host", "example.test"}};
        EXPECT_THROW(headers.SetHeader(text, "v"), std::invalid_argument);
        EXPECT_THROW(headers.SetHeader("Host", text), std::invalid_argument);
        EXPECT_THROW(headers.SetHeader("New", text), std::invalid_argument);
        EXPECT_THROW(headers.FindOrAdd(text), std::invalid_argument);
        EXPECT_THROW(headers[text], std::invalid_argument);
        // The two default fields get their text by plain member assignment, which skips the
        // checks, so the check has to happen inside +=.
        HttpHeaders other(2);  // filled member-wise, past the constructor's check
        other[0].name = "Via";
        other[1].name = "X";
        other[1].value = text;
        EXPECT_THROW(headers += other, std::invalid_argument);
        // After each refused call the list is exactly as before, with no partial change.
        EXPECT_EQ((Fields{{"Host", "example.test"}}), fields(headers));

        EXPECT_THROW(HttpHeader(text, "v"), std::invalid_argument);
        EXPECT_THROW(HttpHeader("X", text), std::invalid_argument);
    }
    // A tab is ordinary text inside a value and passes the check.
    EXPECT_NO_THROW(HttpHeader("X-Tab", "a\tb"));
}

TEST(SearchRegex, ReturnsTheRequestedGroupOrNothing) {
    const struct {
        const char* pattern;
        int group;
        const char* expected;
    } cases[] = {
        {"max-age=(\\d+)", 1, "300"},        {"max-age=(\\d+)", 0, "max-age=300"},
        {"max-age=(\\d+)", 2, ""},                                           // no such group
        {"max-age=(\\d+)", -1, ""},          {"s-maxage=(\\d+)", 1, ""},     // no match
        {"(private)|(public)", 2, "public"}, {"(private)|(public)", 1, ""},  // took no part in the match
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, quillmark::SearchRegex(std::string("public, max-age=300"), c.pattern, c.group))
            << c.pattern << " group " << c.group;
    // A malformed pattern throws boost::regex_error rather than giving an empty string.
    EXPECT_THROW(quillmark::SearchRegex(std::string("x"), "[", 0), boost::regex_error);
}

TEST(HttpSimpleRecords, DefaultsAndResponseConstructors) {
    const HttpSimpleRequest request;
    EXPECT_EQ(boost::beast::http::verb::get, request.method);
    // Pins the enum's numeric value as well, so reordering the verb list would show here.
    EXPECT_EQ(2, static_cast<int>(request.method));
    EXPECT_TRUE(request.url.empty() && request.cookies.empty() && request.headers.empty() && request.content.empty());

    const boost::system::error_code refused(ECONNREFUSED, boost::system::system_category());
    const boost::system::error_code notFound(404, boost::system::generic_category());
    const HttpCookies cookies({"id", "1"});
    const HttpHeaders headers = {{"Age", "1"}};

    // The five-argument constructor leaves httpError empty; only the six-argument one at the next
    // step fills it.
    const HttpSimpleResponse without(refused, cookies, headers, "body", "http://127.0.0.1/");
    EXPECT_EQ(refused, without.error);
    EXPECT_FALSE(without.httpError);
    EXPECT_EQ("1", without.cookies.GetValue("id"));
    EXPECT_EQ(fields(headers), fields(without.headers));
    EXPECT_EQ("body", without.content);
    EXPECT_EQ("http://127.0.0.1/", without.url);

    const HttpSimpleResponse with(refused, notFound, cookies, headers, "body", "http://127.0.0.1/");
    ASSERT_TRUE(with.httpError);
    EXPECT_EQ(notFound, *with.httpError);
}
