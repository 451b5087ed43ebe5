/*
 * `ParseUrl` splits a URL into its parts exactly as written, with no case folding, no percent
 * decoding, and the brackets of an IPv6 host kept. `connectHost()` gives the host to connect to,
 * with those brackets removed. An input it rejects comes back with `valid` false and every part
 * empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "http/url_parts.h"

using namespace quillmark::http;

namespace {

// One expected row per URL, in the order the members are compared below; "" stands for an empty
// part.
struct Expected {
    bool valid;
    const char *scheme, *user_info, *host, *port, *path, *query, *fragment, *connectHost;
};

}  // namespace

// The cases cover an empty port after ":" (accepted), file URLs with and without "//" (no host),
// and rejected inputs. Those are a port with any non-digit, no scheme at all, a space in the host
// and an empty string.
TEST(UrlParts, SplitsAsWritten) {
    const struct {
        std::string url;
        Expected parts;
    } cases[] = {
        {"http://example.test/a/b?x=1#top",
         {true, "http", "", "example.test", "", "/a/b", "x=1", "top", "example.test"}},
        {"https://user:pw@Example.TEST:8443/p%20q?a=%41",
         {true, "https", "user:pw", "Example.TEST", "8443", "/p%20q", "a=%41", "", "Example.TEST"}},
        {"http://[::1]:8080/x", {true, "http", "", "[::1]", "8080", "/x", "", "", "::1"}},
        {"http://[2001:db8::7]", {true, "http", "", "[2001:db8::7]", "", "", "", "", "2001:db8::7"}},
        {"http://127.0.0.1?q", {true, "http", "", "127.0.0.1", "", "", "q", "", "127.0.0.1"}},
        {"http://h:/p", {true, "http", "", "h", "", "/p", "", "", "h"}},
        {"file:///tmp/a%20b.txt", {true, "file", "", "", "", "/tmp/a%20b.txt", "", "", ""}},
        {"file:/tmp/x", {true, "file", "", "", "", "/tmp/x", "", "", ""}},
        {"http://h:80x/", {false, "", "", "", "", "", "", "", ""}},  // port with a non-digit
        {"http://h:abc/", {false, "", "", "", "", "", "", "", ""}},
        {"garbage", {false, "", "", "", "", "", "", "", ""}},
        {"/relative/path", {false, "", "", "", "", "", "", "", ""}},
        {"http://a b/", {false, "", "", "", "", "", "", "", ""}},
        {"", {false, "", "", "", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        const UrlParts parts = ParseUrl(c.url);
        EXPECT_EQ(c.parts.valid, parts.valid) << c.url;
        EXPECT_EQ(c.parts.scheme, parts.scheme) << c.url;
        EXPECT_EQ(c.parts.user_info, parts.user_info) << c.url;
        EXPECT_EQ(c.parts.host, parts.host) << c.url;
        EXPECT_EQ(c.parts.port, parts.port) << c.url;
        EXPECT_EQ(c.parts.path, parts.path) << c.url;
        EXPECT_EQ(c.parts.query, parts.query) << c.url;
        EXPECT_EQ(c.parts.fragment, parts.fragment) << c.url;
        EXPECT_EQ(c.parts.connectHost, parts.connectHost()) << c.url;
    }
}
