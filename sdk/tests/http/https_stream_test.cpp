// The TLS stream against nginx's virtual hosts, OpenSSL's servers of one
// protocol version each and the scripted peer: what it accepts, what it
// refuses before any request leaves, and how it closes.

#include <future>
#include <string>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include "capture_peer.h"
#include "http/detail/http_s_stream.h"
#include "peers.h"
#include "stream_calls.h"
#include "support/test_support.h"

using boost::system::error_code;
using quillmark::http::OptionsTree;
using quillmark::http::detail::HttpSStream;
namespace http = boost::beast::http;

namespace {

using qmtest::peers;

class HttpsStream : public ::testing::Test {
protected:
    // Options for `url`, asking for the body as it is.
    static OptionsTree optionsFor(const std::string& url) {
        auto options = qmtest::optionsFor(url);
        options.put("additional.Accept-Encoding", "identity");
        return options;
    }

    boost::shared_ptr<HttpSStream> make(const OptionsTree& options) { return HttpSStream::make(thread_.io(), options); }

    error_code open(const boost::shared_ptr<HttpSStream>& stream, const OptionsTree& options) {
        return qmtest::open(thread_, stream, options);
    }

    qmtest::StreamThread thread_;
};

TEST_F(HttpsStream, ServersOfTls12AndTls13Work) {
    for (const std::string peer : {"s_server_tls1_2", "s_server_tls1_3"}) {
        SCOPED_TRACE(peer);
        const auto options = optionsFor(peers().url(peer, "https", "/hello.txt", "localhost"));
        auto stream = make(options);
        ASSERT_FALSE(open(stream, options));
        EXPECT_EQ(stream->status(), 200u);
        EXPECT_EQ(qmtest::readBody(thread_, stream).bytes, "hello, world\n");
    }
}

// The host name picks the virtual host and is checked against its certificate.
TEST_F(HttpsStream, VirtualHostsByName) {
    const std::pair<std::string, std::string> cases[] = {
        {peers().host_name("default"), "localhost\n"},
        {peers().host_name("alternate"), "alt.localhost\n"},
        // An address is checked against the certificate's addresses, and sent without SNI.
        {"127.0.0.1", "localhost\n"},
    };
    for (const auto& [host, served] : cases) {
        SCOPED_TRACE(host);
        const auto options = optionsFor(peers().url("nginx", "https", "/host", host));
        auto stream = make(options);
        ASSERT_FALSE(open(stream, options));
        const auto body = qmtest::readBody(thread_, stream);
        EXPECT_EQ(body.last(), boost::asio::error::eof);
        EXPECT_EQ(body.bytes, served);
        EXPECT_FALSE(qmtest::closeAsync(thread_, stream));
        EXPECT_FALSE(stream->isOpen());
    }
}

// Each fails in the handshake, so the request never leaves: nginx logs none.
TEST_F(HttpsStream, RefusesServersItCannotTrust) {
    struct Case {
        std::string peer, listener, host;
    };
    const Case cases[] = {
        {"nginx", "https_mismatch", "localhost"},
        {"nginx", "https", "wrong.localhost"},
        {"nginx", "https_expired", "localhost"},
        {"nginx", "https_untrusted", "localhost"},
        {"s_server_tls1_1", "https", "localhost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listener + " " + c.host);
        const std::string target = "/hello.txt?refused=" + c.listener + "-" + c.host;
        const auto options = optionsFor(peers().url(c.peer, c.listener, target, c.host));
        auto stream = make(options);
        const error_code ec = open(stream, options);
        EXPECT_EQ(ec.category(), boost::asio::error::get_ssl_category()) << ec.message();
        EXPECT_EQ(stream->headers().begin(), stream->headers().end());
        EXPECT_EQ(qmtest::read_file(peers().access_log("nginx")).find(target), std::string::npos);
    }
}

TEST_F(HttpsStream, RefusesAPlainTextPeer) {
    auto options = optionsFor(peers().url("nginx", "http", "/hello.txt", "localhost"));
    auto stream = make(options);
    const error_code ec = open(stream, options);
    EXPECT_EQ(ec.category(), boost::asio::error::get_ssl_category()) << ec.message();
}

// A forwarding proxy would see the request in clear: https goes only through a
// tunnel (type 1, proxy_peers_test.cpp).
TEST_F(HttpsStream, NeverSendsThroughAForwardingProxy) {
    for (const int type : {0}) {
        const std::string target = "/hello.txt?forwarded=" + std::to_string(type);
        auto options = optionsFor(peers().url("nginx", "https", target, "localhost"));
        options.put("proxy", true);
        options.put("proxy.type", type);
        options.put("proxy.address", "127.0.0.1");
        options.put("proxy.port", peers().port("tinyproxy", "proxy"));
        auto stream = make(options);
        EXPECT_EQ(open(stream, options), boost::asio::error::operation_not_supported);
        EXPECT_EQ(qmtest::read_file(peers().log("tinyproxy")).find(target), std::string::npos);
    }
}

TEST_F(HttpsStream, BodiesOverTls) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n";
    const std::string text = peers().pattern(0, 50000);
    const auto path = peers().add_scenario("https-close-delimited.http", head + text);
    struct Case {
        std::string query;
        error_code end;
    };
    const Case cases[] = {
        {"", boost::asio::error::eof},
        // Without close_notify the end could be an attacker's: the body is cut.
        {"?cut=" + std::to_string(head.size() + text.size()), boost::asio::ssl::error::stream_truncated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto options = optionsFor(peers().url("scripted", "https", path + c.query, "localhost"));
        auto stream = make(options);
        ASSERT_FALSE(open(stream, options));
        const auto body = qmtest::readBody(thread_, stream);
        EXPECT_EQ(body.last(), c.end) << body.last().message();
        EXPECT_TRUE(body.bytes == text);
    }

    const auto options = optionsFor(peers().url("nginx", "https", "/pattern/1048576.bin", "localhost"));
    auto stream = make(options);
    ASSERT_FALSE(open(stream, options));
    const auto body = qmtest::readBody(thread_, stream);
    EXPECT_EQ(body.reads.size(), 32u);
    EXPECT_TRUE(body.bytes == peers().pattern(0, 1048576));
}

// The server never answers close_notify and never closes: the close does not wait for it forever.
TEST_F(HttpsStream, CloseWaitsForTheServerOnlySoLong) {
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    const auto path = peers().add_scenario("https-silent.http", reply);
    auto options = optionsFor(peers().url("scripted", "https", path + "?stall=" + std::to_string(reply.size()),
                                          "localhost"));
    options.put("shutdown_timeout", 200);
    auto stream = make(options);
    ASSERT_FALSE(open(stream, options));
    EXPECT_EQ(qmtest::readBody(thread_, stream).bytes, "ok");
    EXPECT_FALSE(qmtest::closeAsync(thread_, stream));
    EXPECT_FALSE(stream->isOpen());
}

TEST_F(HttpsStream, ClosingWhatWasNeverOpened) {
    auto stream = make({});
    error_code ec = boost::asio::error::fault;
    stream->close(ec);
    EXPECT_FALSE(ec);
    EXPECT_EQ(qmtest::closeAsync(thread_, stream), error_code(boost::asio::error::not_connected));
}

// The handshake keeps the stream while it runs; the open then ends with an error, once.
TEST_F(HttpsStream, ReleasingTheStreamDuringTheHandshakeEndsTheOpen) {
    qmtest::CapturePeer peer("");
    auto stream = make({});
    boost::weak_ptr<HttpSStream> weak = stream;
    std::promise<error_code> opened;
    std::atomic<int> calls{0};
    boost::asio::post(thread_.io(), [&, s = stream] {
        s->asyncOpen("localhost", peer.service(), "/", [&](error_code ec) {
            if (++calls == 1)
                opened.set_value(ec);
        });
    });
    ASSERT_TRUE(peer.waitForBytes(5));  // a TLS record header of the client's hello
    stream.reset();
    peer.release();
    auto result = opened.get_future();
    ASSERT_EQ(result.wait_for(qmtest::kGenerous), std::future_status::ready);
    EXPECT_TRUE(result.get());
    EXPECT_TRUE(qmtest::servedBy(thread_.io()));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
