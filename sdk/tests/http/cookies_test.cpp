/*
 * Checks HttpCookies: SetCookie inserts or replaces a name's value, and an empty value erases that
 * name or is ignored. GetValue matches names case-sensitively, and MergeCookies copies the
 * source's entries over the target's.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "http/http_cookies.h"

using namespace quillmark::http;

namespace {

// Copies the cookies into a name-ordered map, so that comparisons do not depend on the order in
// which HttpCookies iterates.
std::map<std::string, std::string> sorted(const HttpCookies& cookies) {
    return {cookies.begin(), cookies.end()};
}

}  // namespace

TEST(HttpCookies, SetCookieNeverStoresAnEmptyValue) {
    using Map = std::map<std::string, std::string>;
    const struct {
        const char* name;
        Map before;
        const char* value;
        Map after;
    } cases[] = {
        {"insert", {{"b", "2"}}, "1", {{"a", "1"}, {"b", "2"}}},
        {"replace", {{"a", "0"}}, "1", {{"a", "1"}}},
        {"erase", {{"a", "0"}, {"b", "2"}}, "", {{"b", "2"}}},
        {"ignore", {{"b", "2"}}, "", {{"b", "2"}}},
    };
    for (const auto& c : cases) {
        HttpCookies cookies;
        for (const auto& [name, value] : c.before)
            cookies.SetCookie(name, value);
        // Each case sets cookie "a" through the pair overload. An empty value erases "a" when it
        // is present and leaves the map unchanged when it is absent.
        cookies.SetCookie(std::make_pair(std::string("a"), std::string(c.value)));
        EXPECT_EQ(c.after, sorted(cookies)) << c.name;
    }
}

TEST(HttpCookies, PairConstructorAndGetValue) {
    const HttpCookies one({"id", "abc"});
    EXPECT_EQ("abc", one.GetValue("id"));
    EXPECT_EQ("", one.GetValue("ID"));  // names keep their case
    EXPECT_TRUE(HttpCookies({"id", ""}).empty());
    EXPECT_FLOAT_EQ(1.0f, one.max_load_factor());
}

TEST(HttpCookies, MergeLetsTheSourceWin) {
    HttpCookies target({"id", "old"});
    target.SetCookie("lang", "en");
    HttpCookies source({"id", "new"});
    source.SetCookie("theme", "dark");
    MergeCookies(target, source);
    EXPECT_EQ((std::map<std::string, std::string>{{"id", "new"}, {"lang", "en"}, {"theme", "dark"}}), sorted(target));
}
