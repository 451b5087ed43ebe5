// The CONNECT, SOCKS4 and SOCKS5 handshakes byte for byte, against a scripted
// proxy: what the client sends, and how it takes every kind of reply. A reply
// that grants the connection comes with the origin's response in the same
// write, so the stream must have read nothing beyond the proxy's reply.

#include <future>
#include <string>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/system/errc.hpp>
#include <gtest/gtest.h>

#include "http/detail/http_s_stream.h"
#include "http/detail/http_stream.h"
#include "http/http_error_categories.h"
#include "http_errors.h"
#include "http/proxy_type.h"
#include "log_records.h"
#include "scripted_proxy.h"
#include "stream_calls.h"

using boost::system::error_code;
using quillmark::http::OptionsTree;
using quillmark::http::ProxyType;
using quillmark::http::detail::HttpSStream;
using quillmark::http::detail::HttpStream;
using qmtest::ScriptedProxy;
using Script = std::vector<ScriptedProxy::Step>;

namespace {

// The origin's reply is appended to each granting proxy reply in the same write; Content-Length 5
// makes "hello" the whole body, so a stream that read past the proxy's reply would lose these
// bytes.
const std::string kResponse = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";

// Each int is narrowed to char, so values above 127, such as 0xff or 0x90, keep their byte value
// in the string.
std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int value : values)
        text.push_back(static_cast<char>(value));
    return text;
}

// The error these cases expect for a reply or an input outside the protocol, such as an unknown
// method, version or code.
error_code noProtocol() {
    return boost::asio::error::no_protocol_option;
}

// The SOCKS4 reply code becomes the error value in the library's SOCKS4 category, e.g. a reply
// code of 91 gives socks4(91).
error_code socks4(int code) {
    return {code, quillmark::http::error::get_socks4_error_category()};
}

// The same for SOCKS5: a reply code of 2 is expected back as socks5(2).
error_code socks5(int code) {
    return {code, quillmark::http::error::get_socks5_error_category()};
}

using qmtest::httpStatus;

// The target is always /file with identity encoding, so the origin's five-byte body arrives
// unchanged; proxy.user and proxy.password are set only when non-empty, so an empty string means
// the key is absent.
OptionsTree proxyOptions(ProxyType type, const ScriptedProxy& proxy, const std::string& host,
                         const std::string& service, const std::string& user = "",
                         const std::string& password = "") {
    auto options = qmtest::optionsOf({{"proxy", "true"},
                                      {"proxy.type", std::to_string(static_cast<int>(type))},
                                      {"proxy.address", "127.0.0.1"},
                                      {"proxy.port", proxy.service()},
                                      {"host", host},
                                      {"service", service},
                                      {"target", "/file"},
                                      {"additional.Accept-Encoding", "identity"}});
    if (!user.empty())
        options.put("proxy.user", user);
    if (!password.empty())
        options.put("proxy.password", password);
    return options;
}

// The outcome of one proxied open and read, gathered so that each case can check both sides.
struct ProxiedRun {
    error_code ec;
    std::string body;      // read only after a successful open
    std::string received;  // all the client sent the proxy
};

template <class Stream>
ProxiedRun run(qmtest::StreamThread& thread, const OptionsTree& options, ScriptedProxy& proxy) {
    // The stream lives only inside this block, so it is destroyed before the proxy's received
    // bytes are taken.
    ProxiedRun outcome;
    {
        auto stream = Stream::make(thread.io(), options);
        // The body is read only when the open succeeded; on failure, body stays empty.
        outcome.ec = qmtest::open(thread, stream, options);
        if (!outcome.ec) {
            const auto body = qmtest::readBody(thread, stream);
            // The origin closes after its response, so a complete read ends in eof.
            EXPECT_EQ(body.last(), boost::asio::error::eof);
            outcome.body = body.bytes;
        }
    }
    // The stream is gone, so its socket is closed.
    outcome.received = proxy.received();
    return outcome;
}

// One scenario: credentials, the proxy's script, the expected error (empty for success), and the
// exact handshake bytes the client must send.
struct Case {
    const char* name;
    std::string user;
    std::string password;
    // In each step, the first number matches the size of the client message being answered (4 for
    // the hello, 10 for the CONNECT request), and the string is the reply; steps marked true
    // belong to the cut cases, which end in eof.
    Script script;
    error_code expected;
    std::string sent;  // the handshake bytes the client sends, in order
};

// Version 5 offering two methods, 0 (no authentication) and 2 (user and password); this hello is
// sent even when no credentials are configured.
const std::string kSocks5Hello = bytes({5, 2, 0, 2});
// CONNECT 127.0.0.1:8080.
const std::string kSocks5Connect = bytes({5, 1, 0, 1, 127, 0, 0, 1, 0x1f, 0x90});
const std::string kBoundIpv4 = bytes({5, 0, 0, 1, 10, 0, 0, 2, 0x12, 0x34});

TEST(ProxyHandshake, Socks5Replies) {
    // 255 is the largest length the one-byte length field can carry.
    const std::string boundName(255, 'n');
    // Every success case runs through the same proxied HTTP request; the failure cases stop after
    // the message named in sent, e.g. "password refused" ends after the 11-byte login, which is 1
    // + 1 + 2 + 1 + 5 bytes.
    const Case cases[] = {
        {"no authentication", "", "", {{4, bytes({5, 0})}, {10, kBoundIpv4 + kResponse}}, {},
         kSocks5Hello + kSocks5Connect},
        {"any version byte in the method reply", "", "", {{4, bytes({4, 0})}, {10, kBoundIpv4 + kResponse}}, {},
         kSocks5Hello + kSocks5Connect},
        {"bound name of 255 bytes", "", "",
         {{4, bytes({5, 0})}, {10, bytes({5, 0, 0, 3, 255}) + boundName + bytes({0, 80}) + kResponse}}, {},
         kSocks5Hello + kSocks5Connect},
        {"bound IPv6 address", "", "",
         {{4, bytes({5, 0})}, {10, bytes({5, 0, 0, 4}) + std::string(15, '\0') + bytes({1, 0, 80}) + kResponse}},
         {}, kSocks5Hello + kSocks5Connect},
        {"user and password", "u1", "secret",
         {{4, bytes({5, 2})}, {11, bytes({1, 0})}, {10, kBoundIpv4 + kResponse}}, {},
         kSocks5Hello + bytes({1, 2}) + "u1" + bytes({6}) + "secret" + kSocks5Connect},
        {"password asked, none configured", "", "",
         {{4, bytes({5, 2})}, {3, bytes({1, 0})}, {10, kBoundIpv4 + kResponse}}, {},
         kSocks5Hello + bytes({1, 0, 0}) + kSocks5Connect},
        {"password refused", "u1", "wrong", {{4, bytes({5, 2})}, {10, bytes({1, 1})}},
         boost::system::errc::make_error_code(boost::system::errc::permission_denied),
         kSocks5Hello + bytes({1, 2}) + "u1" + bytes({5}) + "wrong"},
        {"no acceptable method", "", "", {{4, bytes({5, 0xff})}}, noProtocol(), kSocks5Hello},
        // Only 0 and 2 were offered.
        {"method not offered", "", "", {{4, bytes({5, 1})}}, noProtocol(), kSocks5Hello},
        {"reply version 4", "", "", {{4, bytes({5, 0})}, {10, bytes({4, 0, 0, 1, 0, 0, 0, 0, 0, 0})}}, noProtocol(),
         kSocks5Hello + kSocks5Connect},
        {"not allowed by ruleset", "", "", {{4, bytes({5, 0})}, {10, bytes({5, 2, 0, 1, 0, 0, 0, 0, 0, 0})}},
         socks5(2), kSocks5Hello + kSocks5Connect},
        {"address type not supported", "", "", {{4, bytes({5, 0})}, {10, bytes({5, 8, 0, 1, 0, 0, 0, 0, 0, 0})}},
         socks5(8), kSocks5Hello + kSocks5Connect},
        {"reply code 9", "", "", {{4, bytes({5, 0})}, {10, bytes({5, 9, 0, 1, 0, 0, 0, 0, 0, 0})}}, noProtocol(),
         kSocks5Hello + kSocks5Connect},
        {"bound address type 2", "", "", {{4, bytes({5, 0})}, {10, bytes({5, 0, 0, 2, 0, 0, 0, 0, 0, 0})}},
         boost::asio::error::operation_not_supported, kSocks5Hello + kSocks5Connect},
        {"reply cut in the address", "", "", {{4, bytes({5, 0})}, {10, bytes({5, 0, 0, 1, 10}), true}},
         boost::asio::error::eof, kSocks5Hello + kSocks5Connect},
        {"method reply cut", "", "", {{4, bytes({5}), true}}, boost::asio::error::eof, kSocks5Hello},
    };
    // One io thread serves every case, but each case gets a fresh proxy and script.
    qmtest::StreamThread thread;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedProxy proxy(c.script);
        const auto outcome = run<HttpStream>(
            thread, proxyOptions(ProxyType::Socks5, proxy, "127.0.0.1", "8080", c.user, c.password), proxy);
        // The message makes a mismatch readable without looking up the error code.
        EXPECT_EQ(outcome.ec, c.expected) << outcome.ec.message();
        // Only the prefix is compared, because on success the HTTP request follows the handshake.
        EXPECT_EQ(outcome.received.substr(0, c.sent.size()), c.sent);
        if (!c.expected) {
            EXPECT_EQ(outcome.body, "hello");
            // The 15 characters "GET /file HTTP/" must come straight after the handshake, showing
            // the tunnel carried the request once the grant was read.
            EXPECT_EQ(outcome.received.compare(c.sent.size(), 15, "GET /file HTTP/"), 0) << outcome.received;
        } else {
            // After a failure, the client must have sent nothing beyond the handshake.
            EXPECT_EQ(outcome.received, c.sent);
        }
    }
}

// The target goes to the proxy as it is: an address by its type, anything
// else as a name of at most 255 bytes, which is refused before the proxy hears
// of it (and the handler still never runs inside the call).
TEST(ProxyHandshake, Socks5Targets) {
    // 245 letters plus the 10 characters of ".localhost" give exactly 255 bytes; name256 adds one
    // more and goes past the limit.
    const std::string name255 = std::string(245, 'a') + ".localhost";
    const std::string name256 = "b" + name255;
    qmtest::StreamThread thread;
    // Each host paired with the CONNECT request it must produce: a domain name as address type 3
    // with a length byte, and ::1 as type 4 with 16 address bytes followed by port 80.
    const std::pair<std::string, std::string> granted[] = {
        {"localhost", bytes({5, 1, 0, 3, 9}) + "localhost" + bytes({0, 80})},
        {name255, bytes({5, 1, 0, 3, 255}) + name255 + bytes({0, 80})},
        {"::1", bytes({5, 1, 0, 4}) + std::string(15, '\0') + bytes({1, 0, 80})},
    };
    for (const auto& [host, request] : granted) {
        SCOPED_TRACE(host.substr(0, 20));
        // The second step waits for exactly the request's size, so a request of the wrong length
        // would stall or desynchronise the script.
        ScriptedProxy proxy({{4, bytes({5, 0})}, {request.size(), kBoundIpv4 + kResponse}});
        const auto outcome = run<HttpStream>(thread, proxyOptions(ProxyType::Socks5, proxy, host, "80"), proxy);
        EXPECT_FALSE(outcome.ec) << outcome.ec.message();
        // Offset 4 skips the hello, whose reply selected no authentication.
        EXPECT_EQ(outcome.received.substr(4, request.size()), request);
        EXPECT_EQ(outcome.body, "hello");
    }
    // Each of a 256-byte host, a 256-byte user and a 256-byte password is over the one-byte length
    // limit.
    for (const auto& [user, password, host] : {std::make_tuple(std::string(), std::string(), name256),
                                               std::make_tuple(std::string(256, 'u'), std::string(), name255),
                                               std::make_tuple(std::string("u"), std::string(256, 'p'), name255)}) {
        // An empty script; the check below shows the proxy never got a connection, so the refusal
        // comes before connecting.
        ScriptedProxy proxy({});
        auto options = proxyOptions(ProxyType::Socks5, proxy, host, "80", user, password);
        auto stream = HttpStream::make(thread.io(), options);
        EXPECT_EQ(qmtest::open(thread, stream, options), noProtocol());
        EXPECT_FALSE(proxy.connected());
    }
}

// CONNECT 127.0.0.1:8080 as user "ab".
const std::string kSocks4Connect = bytes({4, 1, 0x1f, 0x90, 127, 0, 0, 1, 'a', 'b', 0});

TEST(ProxyHandshake, Socks4Replies) {
    // An 8-byte SOCKS4 reply: the version byte and code, followed by six zero bytes for port and
    // address.
    const auto reply = [](int version, int code) { return bytes({version, code, 0, 0, 0, 0, 0, 0}); };
    // 11 is the size of kSocks4Connect (1 + 1 + 2 + 4 + 2 bytes of "ab" + 1 null); with no user,
    // the request is 9 bytes, ending in a single null.
    const Case cases[] = {
        {"granted", "ab", "", {{11, reply(0, 90) + kResponse}}, {}, kSocks4Connect},
        {"rejected", "ab", "", {{11, reply(0, 91)}}, socks4(91), kSocks4Connect},
        {"no identd", "ab", "", {{11, reply(0, 92)}}, socks4(92), kSocks4Connect},
        {"other user id", "ab", "", {{11, reply(0, 93)}}, socks4(93), kSocks4Connect},
        // Outside SOCKS4: never a grant.
        {"code 88", "ab", "", {{11, reply(0, 88) + kResponse}}, noProtocol(), kSocks4Connect},
        {"version echoed", "ab", "", {{11, reply(4, 90) + kResponse}}, noProtocol(), kSocks4Connect},
        {"reply cut", "ab", "", {{11, reply(0, 90).substr(0, 5), true}}, boost::asio::error::eof,
         kSocks4Connect},
        {"no user", "", "", {{9, reply(0, 90) + kResponse}}, {}, bytes({4, 1, 0x1f, 0x90, 127, 0, 0, 1, 0})},
    };
    qmtest::StreamThread thread;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedProxy proxy(c.script);
        const auto outcome =
            run<HttpStream>(thread, proxyOptions(ProxyType::Socks4, proxy, "127.0.0.1", "8080", c.user), proxy);
        EXPECT_EQ(outcome.ec, c.expected) << outcome.ec.message();
        EXPECT_EQ(outcome.received.substr(0, c.sent.size()), c.sent);
        // On success the body is the origin's; on failure nothing beyond the request may have been
        // sent.
        if (!c.expected)
            EXPECT_EQ(outcome.body, "hello");
        else
            EXPECT_EQ(outcome.received, c.sent);
    }
}

// SOCKS4 carries IPv4 only: a target without an IPv4 address fails without a
// request, never as a success.
TEST(ProxyHandshake, Socks4TargetWithoutIpv4) {
    qmtest::StreamThread thread;
    // The proxy accepts the connection, but the empty received string shows the client fails
    // before writing any request.
    ScriptedProxy proxy({});
    const auto outcome = run<HttpStream>(thread, proxyOptions(ProxyType::Socks4, proxy, "::1", "8080"), proxy);
    EXPECT_EQ(outcome.ec, boost::asio::error::address_family_not_supported);
    EXPECT_TRUE(proxy.connected());
    EXPECT_EQ(outcome.received, "");
}

// The authority appears in both the request line and Host; an optional credentials line goes in
// before the blank line that ends the header.
std::string connectRequest(const std::string& authority, const std::string& credentials = "") {
    return "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority +
           "\r\nProxy-Connection: keep-alive\r\n" + credentials + "\r\n";
}

TEST(ProxyHandshake, TunnelRefusals) {
    const std::string request = connectRequest("localhost:8443");
    // A status that grants no tunnel becomes an HTTP status error; a 204 is expected as 417, not
    // as 204.
    const Case cases[] = {
        {"credentials wanted", "", "", {{request.size(), "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"}},
         httpStatus(407), request},
        {"forbidden", "", "", {{request.size(), "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"}},
         httpStatus(403), request},
        {"204 is no tunnel", "", "", {{request.size(), "HTTP/1.1 204 No Content\r\n\r\n"}}, httpStatus(417),
         request},
        {"header over 4096 bytes", "", "",
         {{request.size(), "HTTP/1.1 200 OK\r\nX-Long: " + std::string(4100, 'x') + "\r\n\r\n"}},
         boost::beast::http::error::buffer_overflow, request},
        {"header cut", "", "", {{request.size(), "HTTP/1.1 200 OK\r\nX-", true}},
         boost::beast::http::error::partial_message, request},
        // A password without a user sends no credentials.
        {"password alone", "", "pw", {{request.size(), "HTTP/1.1 407 No\r\n\r\n"}}, httpStatus(407), request},
    };
    qmtest::StreamThread thread;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedProxy proxy(c.script);
        const auto outcome = run<HttpSStream>(
            thread, proxyOptions(ProxyType::HttpConnect, proxy, "localhost", "8443", c.user, c.password), proxy);
        EXPECT_EQ(outcome.ec, c.expected) << outcome.ec.message();
        // The whole of received must equal the CONNECT request, so nothing follows a refusal.
        EXPECT_EQ(outcome.received, c.sent);
    }
}

// An IPv6 target is bracketed, and the credentials reach the proxy but not the log.
TEST(ProxyHandshake, TunnelRequestFields) {
    qmtest::LogRecords log;
    // Given a user and a password, the request carries a Basic Proxy-Authorization line.
    const std::string request = connectRequest("[::1]:8443", "Proxy-Authorization: Basic dXNlcjpzM2NyZXQ=\r\n");
    ScriptedProxy proxy({{request.size(), "HTTP/1.1 407 No\r\n\r\n"}});
    qmtest::StreamThread thread;
    const auto outcome = run<HttpSStream>(
        thread, proxyOptions(ProxyType::HttpConnect, proxy, "::1", "8443", "user", "s3cret"), proxy);
    EXPECT_EQ(outcome.ec, httpStatus(407));
    EXPECT_EQ(outcome.received, request);
    // Every TunnelConnect record must leave out the encoded credentials, and at least one must
    // show the header masked.
    bool logged = false;
    for (const auto& text : log.texts("TunnelConnect")) {
        EXPECT_EQ(text.find("dXNlcjpzM2NyZXQ="), std::string::npos) << text;
        logged = logged || text.find("Proxy-Authorization: ***") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

TEST(ProxyHandshake, Socks5CredentialsStayOutOfTheLog) {
    qmtest::LogRecords log;
    // 15 is the login size for "alice" and "s3cret1": 1 + 1 + 5 + 1 + 7 bytes; the reply status 1
    // refuses it.
    ScriptedProxy proxy({{4, bytes({5, 2})}, {15, bytes({1, 1})}});
    qmtest::StreamThread thread;
    const auto outcome =
        run<HttpStream>(thread, proxyOptions(ProxyType::Socks5, proxy, "127.0.0.1", "80", "alice", "s3cret1"), proxy);
    EXPECT_EQ(outcome.ec, boost::system::errc::make_error_code(boost::system::errc::permission_denied));
    bool logged = false;
    for (const auto& text : log.texts("Socks5Connect")) {
        EXPECT_EQ(text.find("73 33 63"), std::string::npos) << text;  // "s3c"
        EXPECT_EQ(text.find("61 6c 69"), std::string::npos) << text;  // "ali"
        // The expected trace keeps the version byte and both length bytes (5 and 7) and masks the
        // user and password.
        logged = logged || text == "emitting user/password request: 01 05 *** 07 ***";
    }
    EXPECT_TRUE(logged);
}

// A stream closed from another thread while the proxy keeps silent ends its
// open with an error, once, whichever step was waiting.
TEST(ProxyHandshake, ClosedWhileTheProxyIsSilent) {
    struct Silent {
        ProxyType type;
        // The size of the first handshake message for each type: 9 for a SOCKS4 request with no
        // user, 4 for the SOCKS5 hello, and the CONNECT request's length.
        std::size_t first;  // the size of the first message
    };
    const Silent cases[] = {
        {ProxyType::Socks4, 9},
        {ProxyType::Socks5, 4},
        {ProxyType::HttpConnect, connectRequest("127.0.0.1:8443").size()},
    };
    qmtest::StreamThread thread;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The proxy answers the first message with nothing and then waits for 1 MiB, which never
        // comes, so the client waits on a silent proxy.
        ScriptedProxy proxy({{c.first, ""}, {1u << 20, ""}});
        const auto options = proxyOptions(c.type, proxy, "127.0.0.1", "8443");
        auto stream = HttpSStream::make(thread.io(), options);
        // The open runs on another thread so this thread can close the stream while it waits; the
        // lambda captures by reference, and get() below waits for it before the loop moves on.
        auto opened = std::async(std::launch::async, [&] { return qmtest::open(thread, stream, options); });
        // Waiting until the first message has arrived makes the close land during the handshake,
        // not before the connection.
        ASSERT_TRUE(proxy.waitForBytes(c.first));
        error_code closed;
        // The close's own error is not checked; only the open's result matters.
        stream->close(closed);
        // Aborted when a read was pending; a bad descriptor when the close came
        // between the write and the read that follows it.
        const error_code ec = opened.get();
        EXPECT_TRUE(ec == boost::asio::error::operation_aborted || ec == boost::asio::error::bad_descriptor)
            << ec.message();
    }
}

// https through a forwarding proxy would be a request in clear: refused
// before anything is sent.
TEST(ProxyHandshake, HttpsThroughForwardingProxyIsRefused) {
    ScriptedProxy proxy({});
    qmtest::StreamThread thread;
    // A plain forwarding proxy type paired with the TLS stream.
    auto options = proxyOptions(ProxyType::Http, proxy, "localhost", "8443");
    auto stream = HttpSStream::make(thread.io(), options);
    EXPECT_EQ(qmtest::open(thread, stream, options), boost::asio::error::operation_not_supported);
    // The refusal comes before any connection to the proxy.
    EXPECT_FALSE(proxy.connected());
}

}  // namespace
