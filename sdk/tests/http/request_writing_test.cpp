// The request that a stream writes, as a peer of the test receives it byte
// for byte: request line, fields and their order, body framing, proxy
// credentials; what is refused rather than written; and what the trace log
// shows of it.

#include <string>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/system/errc.hpp>
#include <gtest/gtest.h>

#include "capture_peer.h"
#include "http/detail/authorization.h"
#include "http/detail/http_stream.h"
#include "log_records.h"
#include "stream_calls.h"

using boost::system::error_code;
using quillmark::http::OptionsTree;
using quillmark::http::detail::HttpStream;
namespace http = boost::beast::http;

namespace {

struct Sent {
    error_code ec;
    std::string bytes;
    std::string service;
};

// Opens a stream on a capture peer with `options` (host 127.0.0.1 and the
// peer's port unless they say otherwise) and returns what the peer received.
Sent send(OptionsTree options, const std::string& target,
          const std::string& reply = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n") {
    qmtest::CapturePeer peer(reply);
    if (!options.get_child_optional("host"))
        options.put("host", "127.0.0.1");
    if (!options.get_child_optional("service"))
        options.put("service", peer.service());
    if (options.get<bool>("proxy", false))
        options.put("proxy.port", peer.service());
    qmtest::StreamThread thread;
    auto stream = HttpStream::make(thread.io(), options);
    auto [ec] = thread.call<error_code>([&](auto handler) {
        stream->asyncOpen("127.0.0.1", peer.service(), std::string(target), std::move(handler));
    });
    error_code ignored;
    stream->close(ignored);
    return {ec, peer.received(), peer.service()};
}

std::string hostField(const std::string& value) {
    return "Host: " + value + "\r\n";
}

const std::string kDefaults = "Accept: */*\r\nAccept-Encoding: gzip, deflate\r\n";

TEST(RequestWriting, RequestsAsTheyGoOnTheWire) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> options;
        std::string target;
        // HOST stands for the Host field of the peer's address and port.
        std::string expected;
    };
    const std::string host = "HOST";
    const Case cases[] = {
        {"an empty target asks for /", {}, "", "GET / HTTP/1.1\r\n" + host + kDefaults + "\r\n"},
        {"a method that is no number is GET", {{"method", "post"}}, "/a?b=c",
         "GET /a?b=c HTTP/1.1\r\n" + host + kDefaults + "\r\n"},
        {"a body has its length", {{"method", "4"}, {"content", "0123456789"}}, "/post",
         "POST /post HTTP/1.1\r\n" + host + kDefaults + "Content-Length: 10\r\n\r\n0123456789"},
        {"a POST without body says so", {{"method", "4"}, {"content", ""}}, "/post",
         "POST /post HTTP/1.1\r\n" + host + kDefaults + "Content-Length: 0\r\n\r\n"},
        {"a HEAD", {{"method", "3"}}, "/h", "HEAD /h HTTP/1.1\r\n" + host + kDefaults + "\r\n"},
        {"caller fields keep their order, and the defaults give way",
         {{"additional.X-First", "1"}, {"additional.accept", "text/plain"}, {"additional.X-Second", "2"}},
         "/",
         "GET / HTTP/1.1\r\n" + host + "X-First: 1\r\naccept: text/plain\r\nX-Second: 2\r\n" +
             "Accept-Encoding: gzip, deflate\r\n\r\n"},
        // Beast keeps the fields of one name together.
        {"a repeated field goes twice", {{"additional.X-A", "1"}, {"additional.X-B", "2"}, {"additional.X-A", "3"}},
         "/", "GET / HTTP/1.1\r\n" + host + "X-A: 1\r\nX-A: 3\r\nX-B: 2\r\n" + kDefaults + "\r\n"},
        {"credentials go to proxies only", {{"proxy", "false"}, {"proxy.user", "u"}}, "/",
         "GET / HTTP/1.1\r\n" + host + kDefaults + "\r\n"},
        {"keep-alive off", {{"keep_alive", "false"}}, "/",
         "GET / HTTP/1.1\r\nConnection: close\r\n" + host + kDefaults + "\r\n"},
        {"HTTP/1.0", {{"version", "10"}}, "/", "GET / HTTP/1.0\r\n" + host + kDefaults + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto sent = send(qmtest::optionsOf(c.options), c.target);
        EXPECT_FALSE(sent.ec) << sent.ec.message();
        std::string expected = c.expected;
        expected.replace(expected.find(host), host.size(), hostField("127.0.0.1:" + sent.service));
        EXPECT_EQ(sent.bytes, expected);
    }
}

TEST(RequestWriting, HostCarriesAPortOtherThanTheDefault) {
    const std::pair<std::string, std::string> cases[] = {
        {"80", hostField("example.test")},
        {"http", hostField("example.test")},
        {"8080", hostField("example.test:8080")},
        {"443", hostField("example.test:443")},
    };
    for (const auto& [service, field] : cases) {
        SCOPED_TRACE(service);
        OptionsTree options;
        options.put("host", "example.test");
        options.put("service", service);
        const auto sent = send(options, "/");
        EXPECT_FALSE(sent.ec);
        EXPECT_NE(sent.bytes.find("\r\n" + field), std::string::npos) << sent.bytes;
    }
}

TEST(RequestWriting, AForwardingProxyGetsTheAbsoluteUrlAndCredentials) {
    struct Case {
        const char* user;
        const char* password;
        std::string credentials;
    };
    const Case cases[] = {
        {"u", nullptr, "Proxy-Authorization: Basic dTo=\r\n"},
        {"tiny-user", "tiny-secret", "Proxy-Authorization: Basic dGlueS11c2VyOnRpbnktc2VjcmV0\r\n"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        OptionsTree options;
        options.put("host", "origin.test");
        options.put("service", "81");
        options.put("original_url", "http://origin.test:81/x?y=1");
        options.put("proxy", true);
        options.put("proxy.address", "127.0.0.1");
        if (c.user)
            options.put("proxy.user", c.user);
        if (c.password)
            options.put("proxy.password", c.password);
        const auto sent = send(options, "/x?y=1");
        EXPECT_FALSE(sent.ec);
        EXPECT_EQ(sent.bytes, "GET http://origin.test:81/x?y=1 HTTP/1.1\r\n" + hostField("origin.test:81") +
                                  c.credentials + kDefaults + "\r\n");
    }
}

// Nothing reaches the peer: the field would end early and smuggle in what follows.
TEST(RequestWriting, RefusesWhatWouldBreakTheRequestApart) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> options;
        std::string target;
        error_code expected;
    };
    const Case cases[] = {
        {"CR LF in a value", {{"additional.X-A", "1\r\nX-Injected: 1"}}, "/", http::error::bad_value},
        {"LF in a name", {{"additional.X-A\nX-Injected", "1"}}, "/", http::error::bad_field},
        {"NUL in a value", {{"additional.X-A", std::string("a\0b", 3)}}, "/", http::error::bad_value},
        {"CR LF in the host", {{"host", "a\r\nX-Injected: 1"}}, "/", http::error::bad_value},
        {"CR LF in the target", {}, "/a HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET /b", http::error::bad_target},
        {"a method number without a name", {{"method", "999"}}, "/", http::error::bad_method},
        // Beast throws inside the step; the open still completes, with the error.
        {"TRACE with a body", {{"method", "8"}, {"content", "x"}}, "/",
         boost::system::errc::make_error_code(boost::system::errc::invalid_argument)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto sent = send(qmtest::optionsOf(c.options), c.target);
        EXPECT_EQ(sent.ec, c.expected) << sent.ec.message();
        EXPECT_EQ(sent.bytes, "");
    }
}

TEST(RequestWriting, TheTraceMasksCredentialsAndCookies) {
    qmtest::LogRecords log;
    OptionsTree options;
    options.put("additional.Cookie", "sid=cookie-secret");
    options.put("additional.Authorization", "Bearer bearer-secret");
    options.put("proxy", true);
    options.put("proxy.address", "127.0.0.1");
    options.put("proxy.user", "user");
    options.put("proxy.password", "proxy-secret");
    const auto sent = send(options, "/",
                           "HTTP/1.1 200 OK\r\nSet-Cookie: sid=set-cookie-secret\r\nContent-Length: 0\r\n\r\n");
    ASSERT_FALSE(sent.ec);
    ASSERT_NE(sent.bytes.find("sid=cookie-secret"), std::string::npos);
    const std::string token = quillmark::http::detail::authorization::createBasicToken("user", "proxy-secret");
    ASSERT_NE(sent.bytes.find(token), std::string::npos);

    const auto texts = log.texts("ReadHeaders");
    std::string request, response;
    for (const auto& text : texts) {
        if (text.rfind("emitting request:\n", 0) == 0)
            request = text;
        if (text.rfind("got response:\n", 0) == 0)
            response = text;
    }
    EXPECT_NE(request.find("\r\nCookie: ***\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nAuthorization: ***\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nProxy-Authorization: ***\r\n"), std::string::npos) << request;
    EXPECT_NE(response.find("\r\nSet-Cookie: ***\r\n"), std::string::npos) << response;
    for (const auto& record : log.all())
        for (const std::string& secret :
             std::vector<std::string>{"cookie-secret", "bearer-secret", "set-cookie-secret", token.substr(6)})
            EXPECT_EQ(record.text.find(secret), std::string::npos) << record.text;
}

TEST(RequestWriting, BasicTokensArePaddedBase64) {
    const std::tuple<std::string, std::string, std::string> cases[] = {
        // RFC 7617's own example.
        {"Aladdin", "open sesame", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"u", "", "Basic dTo="},
        {"", "", "Basic Og=="},
        {"ab", "c", "Basic YWI6Yw=="},
        {"abc", "de", "Basic YWJjOmRl"},
    };
    for (const auto& [user, password, token] : cases)
        EXPECT_EQ(quillmark::http::detail::authorization::createBasicToken(user, password), token);
}

}  // namespace
