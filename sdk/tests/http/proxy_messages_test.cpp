// The bytes sent to a proxy, checked against messages written out by hand
// from RFC 1928, RFC 1929 and the SOCKS4 protocol.

#include <string>

#include <gtest/gtest.h>

#include "http/detail/connect/proxy_messages.h"

using namespace quillmark::http::detail::connect;

namespace {

TEST(ProxyMessages, Socks4Request) {
    // The user id is set when the request is built; the target is written in later by
    // setSocks4Target.
    Bytes request = socks4Request("ab");
    setSocks4Target(request, 0x0A000001, 80);
    EXPECT_EQ(request, (Bytes{4, 1, 0, 80, 10, 0, 0, 1, 'a', 'b', 0}));
    // With no user, the request is 9 bytes: a zero port and address, and a single null terminator.
    EXPECT_EQ(socks4Request(""), (Bytes{4, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ProxyMessages, Socks5ConnectRequest) {
    const Bytes loopback6{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const Bytes linkLocal{0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const std::string name255(255, 'n');
    // Concatenates head, middle and tail into one expected message.
    const auto with = [](Bytes head, const Bytes& middle, Bytes tail) {
        head.insert(head.end(), middle.begin(), middle.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const struct {
        std::string host;
        std::uint16_t port;
        Bytes expected;
    } cases[] = {
        {"10.0.0.1", 81, {5, 1, 0, 1, 10, 0, 0, 1, 0, 81}},
        {"::1", 443, with({5, 1, 0, 4}, loopback6, {1, 0xbb})},
        // The scope stays here.
        {"fe80::1%en0", 80, with({5, 1, 0, 4}, linkLocal, {0, 80})},
        {"example.localhost", 8080, with({5, 1, 0, 3, 17}, Bytes(std::begin("example.localhost"),
                                                                  std::end("example.localhost") - 1),
                                         {0x1f, 0x90})},
        {name255, 1, with({5, 1, 0, 3, 255}, Bytes(name255.begin(), name255.end()), {0, 1})},
        // Not a whole IPv4 address.
        {"10.0.0.1x", 1, with({5, 1, 0, 3, 9}, Bytes{'1', '0', '.', '0', '.', '0', '.', '1', 'x'}, {0, 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.substr(0, 30));
        EXPECT_EQ(socks5ConnectRequest(c.host, c.port), c.expected);
    }
}

TEST(ProxyMessages, Socks5Login) {
    // A version byte of 1, then a length byte and content for the user and for the password.
    EXPECT_EQ(socks5AuthRequest("ab", "xyz"), (Bytes{1, 2, 'a', 'b', 3, 'x', 'y', 'z'}));
    // Empty credentials still send both length bytes, as zeros.
    EXPECT_EQ(socks5AuthRequest("", ""), (Bytes{1, 0, 0}));
    // The trace keeps the version and length bytes, but replaces each content with ***.
    EXPECT_EQ(socks5AuthTrace("ab", "xyz"), "01 02 *** 03 ***");
}

TEST(ProxyMessages, TunnelAuthority) {
    EXPECT_EQ(authority("localhost", 443), "localhost:443");
    EXPECT_EQ(authority("10.0.0.1", 8080), "10.0.0.1:8080");
    EXPECT_EQ(authority("::1", 443), "[::1]:443");
    // An address already in brackets is not bracketed again.
    EXPECT_EQ(authority("[::1]", 443), "[::1]:443");
}

TEST(ProxyMessages, HexDump) {
    EXPECT_EQ(hexDump(Bytes{5, 2, 0, 2}), "05 02 00 02");
    // Each byte is two lowercase hex digits, with single spaces between them and none at the end.
    EXPECT_EQ(hexDump(Bytes{0xff, 0x0a}), "ff 0a");
    EXPECT_EQ(hexDump(Bytes{}), "");
}

}  // namespace
