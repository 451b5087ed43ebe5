// The HTTP stream's life: open, close and their refusals, the connection and
// its log records, forwarding proxies, and what holds a stream alive.

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include "capture_peer.h"
#include "http/detail/http_stream.h"
#include "log_records.h"
#include "peers.h"
#include "stream_calls.h"
#include "support/test_support.h"

using boost::system::error_code;
using quillmark::http::OptionsTree;
using quillmark::http::detail::HttpStream;
namespace http = boost::beast::http;

namespace {

using qmtest::peers;

// Each test gets its own StreamThread, whose io context runs every stream the test makes; make
// binds a new stream to that context.
class HttpStreamTest : public ::testing::Test {
protected:
    boost::shared_ptr<HttpStream> make(const OptionsTree& options) { return HttpStream::make(thread_.io(), options); }

    qmtest::StreamThread thread_;
};

// A port on which nothing listens: the capture peer's, once it is gone.
std::string closedPort() {
    // The temporary peer is destroyed at the end of the statement, after its service string has
    // been copied out.
    return qmtest::CapturePeer().service();
}

TEST_F(HttpStreamTest, OpensReadsAndCloses) {
    qmtest::LogRecords log;
    auto options = qmtest::optionsFor(peers().url("nginx", "http", "/hello.txt"));
    // Asking for identity keeps the body byte for byte as stored, so it matches Content-Length 13.
    options.put("additional.Accept-Encoding", "identity");
    auto stream = make(options);
    EXPECT_FALSE(stream->isOpen());
    EXPECT_EQ(stream->headers().begin(), stream->headers().end());
    // The helper returns an error_code, so false means the open succeeded.
    ASSERT_FALSE(qmtest::open(thread_, stream, options));
    EXPECT_TRUE(stream->isOpen());
    EXPECT_EQ(stream->status(), 200u);
    EXPECT_EQ(stream->headers()[http::field::content_length], "13");
    EXPECT_EQ(qmtest::readBody(thread_, stream).bytes, "hello, world\n");
    EXPECT_FALSE(qmtest::closeAsync(thread_, stream));
    EXPECT_FALSE(stream->isOpen());

    const std::string service = options.get<std::string>("service");
    // With no proxy configured the open logs "transparent connection", followed by the request
    // target it reads headers for.
    EXPECT_EQ(log.texts("HttpOpen"),
              (std::vector<std::string>{"starting coro", "connection to " + service + "@127.0.0.1",
                                        "transparent connection", "reading headers, url = /hello.txt"}));
    EXPECT_EQ(log.texts("DirectConnect"),
              (std::vector<std::string>{"starting coro",
                                        "starting async_resolve, host = 127.0.0.1, service = " + service,
                                        "starting async_connect, on 1 endpoints"}));
    // Every record that carries a class name is tagged with this stream's raw pointer, which ties
    // each log line to one stream.
    for (const auto& record : log.all()) {
        if (!record.className.empty()) {
            EXPECT_EQ(record.tag, stream.get()) << record.className << ": " << record.text;
        }
    }
}

TEST_F(HttpStreamTest, RefusesASecondOpen) {
    qmtest::LogRecords log;
    const auto options = qmtest::optionsFor(peers().url("nginx", "http", "/hello.txt"));
    auto stream = make(options);
    ASSERT_FALSE(qmtest::open(thread_, stream, options));
    // The refused second open logs host, service and target, and the stream stays open.
    EXPECT_EQ(qmtest::open(thread_, stream, options), error_code(boost::asio::error::already_open));
    const auto texts = log.texts("HttpOpen");
    EXPECT_EQ(texts.back(), "bad owner or stream was already opened, host = 127.0.0.1, service = " +
                                options.get<std::string>("service") + ", target = /hello.txt");

    // A stream whose connection failed before its socket was opened still connects no more.
    auto failed = make({});
    // The first call fails resolving "no-such-service"; the second call on the same stream gives
    // in_progress, so a failed stream cannot be retried.
    for (const error_code expected : {error_code(boost::asio::error::service_not_found),
                                      error_code(boost::asio::error::in_progress)}) {
        auto [ec] = thread_.call<error_code>(
            [&](auto handler) { failed->asyncOpen("127.0.0.1", "no-such-service", "/", std::move(handler)); });
        EXPECT_EQ(ec, expected);
    }
}

TEST_F(HttpStreamTest, ConnectionFailures) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> options;
        std::string service;
        error_code expected;
        bool connects;  // whether the direct connection started at all
    };
    // Proxy type 4 is refused before any connection starts. " 3 ", with spaces, is still read as a
    // SOCKS5 proxy, and its port refuses the connection.
    const Case cases[] = {
        {"nothing listens", {}, closedPort(), boost::asio::error::connection_refused, true},
        {"an unknown service", {}, "no-such-service", boost::asio::error::service_not_found, true},
        {"an unknown proxy type", {{"proxy", "true"}, {"proxy.type", "4"}}, "80",
         boost::asio::error::operation_not_supported, false},
        {"a SOCKS5 proxy that nothing serves",
         {{"proxy", "true"}, {"proxy.type", " 3 "}, {"proxy.address", "127.0.0.1"}, {"proxy.port", closedPort()}},
         "80", boost::asio::error::connection_refused, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qmtest::LogRecords log;
        auto stream = make(qmtest::optionsOf(c.options));
        auto [ec] = thread_.call<error_code>(
            [&](auto handler) { stream->asyncOpen("127.0.0.1", std::string(c.service), "/", std::move(handler)); });
        EXPECT_EQ(ec, c.expected) << ec.message();
        // DirectConnect logs only when a connection was attempted; for a proxy, the connection to
        // the proxy is logged there too.
        EXPECT_EQ(log.texts("DirectConnect").empty(), !c.connects);
        if (c.connects) {
            // rfind with position 0 tests for a prefix: the last record must report how the
            // connection coroutine ended.
            EXPECT_EQ(log.texts("DirectConnect").back().rfind("coro finished with ec = ", 0), 0u);
        }
    }
}

TEST_F(HttpStreamTest, ClosingWhatWasNeverOpened) {
    auto stream = make({});
    // The error code starts set to fault, so the check proves close clears it rather than leaving
    // it untouched.
    error_code ec = boost::asio::error::fault;
    stream->close(ec);
    EXPECT_FALSE(ec);
    EXPECT_FALSE(stream->isOpen());
    // The synchronous close of a never-opened stream reports success, while the asynchronous one
    // reports not_connected.
    EXPECT_EQ(qmtest::closeAsync(thread_, stream), error_code(boost::asio::error::not_connected));
}

// The proxy's own log is the oracle: it received the absolute URL.
TEST_F(HttpStreamTest, GoesThroughAForwardingProxyWithBasicCredentials) {
    const std::string url = peers().url("nginx", "http", "/hello.txt?through=tinyproxy");
    struct Case {
        std::string password;
        unsigned status;
    };
    // tinyproxy answers wrong credentials with 401.
    for (const auto& c : {Case{peers().password("tinyproxy"), 200}, Case{"wrong", 401}}) {
        // Both passwords must open successfully: a 401 from the proxy is a response status, not an
        // open error.
        auto options = qmtest::optionsFor(url);
        options.put("proxy", true);
        // Type 0 is the forwarding proxy, which receives the absolute URL in the request line.
        options.put("proxy.type", 0);
        options.put("proxy.address", "127.0.0.1");
        options.put("proxy.port", peers().port("tinyproxy", "proxy"));
        options.put("proxy.user", peers().user("tinyproxy"));
        options.put("proxy.password", c.password);
        options.put("additional.Accept-Encoding", "identity");
        auto stream = make(options);
        ASSERT_FALSE(qmtest::open(thread_, stream, options));
        EXPECT_EQ(stream->status(), c.status);
        if (c.status == 200) {
            EXPECT_EQ(qmtest::readBody(thread_, stream).bytes, "hello, world\n");
        }
    }
    // A single log check covers both rounds, since both sent the same URL.
    EXPECT_NE(qmtest::read_file(peers().log("tinyproxy")).find("GET " + url + " HTTP/1.1"), std::string::npos);
}

TEST_F(HttpStreamTest, ReleasingTheStreamDuringTheOpenEndsIt) {
    const auto options = qmtest::optionsFor(peers().url("nginx", "http", "/hello.txt"));
    auto stream = make(options);
    boost::weak_ptr<HttpStream> weak = stream;
    // The lambda takes the only shared pointer, starts the open and drops it, so only the pending
    // operation still refers to the stream.
    auto [ec] = thread_.call<error_code>([&, s = std::move(stream)](auto handler) mutable {
        s->asyncOpen("127.0.0.1", options.get<std::string>("service"), "/hello.txt", std::move(handler));
        s.reset();  // while the host is being resolved
    });
    // Which of the two errors comes back depends on how far the open had got when the last
    // reference went.
    EXPECT_TRUE(ec == boost::asio::error::operation_aborted || ec == boost::asio::error::bad_descriptor)
        << ec.message();
    EXPECT_TRUE(weak.expired());
}

TEST_F(HttpStreamTest, AReadKeepsItsStreamAlive) {
    // The header promises 100 bytes but only 10 follow; the peer holds the connection until
    // release.
    qmtest::CapturePeer peer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
    const auto options = qmtest::optionsFor("http://127.0.0.1:" + peer.service() + "/");
    auto stream = make(options);
    ASSERT_FALSE(qmtest::open(thread_, stream, options));
    boost::weak_ptr<HttpStream> weak = stream;
    std::vector<char> buffer(100);
    bool aliveWhileReading = false;
    auto [ec, n] = thread_.call<error_code, std::size_t>([&, s = std::move(stream)](auto handler) mutable {
        s->asyncReadSome(boost::asio::buffer(buffer), std::move(handler));
        s.reset();
        // Checked right after the reset: the pending read alone keeps the stream alive.
        aliveWhileReading = !weak.expired();
        // Releasing the peer closes the connection, so the read ends with partial_message after
        // the 10 bytes it has.
        peer.release();
    });
    EXPECT_TRUE(aliveWhileReading);
    EXPECT_EQ(ec, http::error::partial_message);
    EXPECT_EQ(std::string(buffer.data(), n), "0123456789");
    // Once the handler has run, nothing holds the stream any more.
    EXPECT_TRUE(weak.expired());
}

// close() may come from another thread while the stream waits for the header.
TEST_F(HttpStreamTest, CloseEndsAPendingOpen) {
    // The peer sends nothing, so the open stays waiting for a status line.
    qmtest::CapturePeer peer("");
    const auto options = qmtest::optionsFor("http://127.0.0.1:" + peer.service() + "/");
    auto stream = make(options);
    std::promise<error_code> opened;
    // The open starts on the stream's thread, while close below runs on the test thread.
    boost::asio::post(thread_.io(), [&] {
        stream->asyncOpen("127.0.0.1", peer.service(), "/", [&](error_code ec) { opened.set_value(ec); });
    });
    // Bytes of the request have arrived, so the open is past connecting and is waiting for the
    // reply.
    ASSERT_TRUE(peer.waitForBytes(4));
    error_code ec;
    stream->close(ec);
    EXPECT_FALSE(ec);
    auto result = opened.get_future();
    ASSERT_EQ(result.wait_for(qmtest::kGenerous), std::future_status::ready);
    EXPECT_EQ(result.get(), boost::asio::error::operation_aborted);
}

// A handler that throws is still called only once; the exception goes to whoever runs the context.
TEST(HttpStreamHandlers, AThrowingHandlerIsCalledOnce) {
    // This test runs the context on its own thread rather than a StreamThread, so the handler's
    // exception comes out of run_for here.
    boost::asio::io_context io;
    const auto options = qmtest::optionsFor(peers().url("nginx", "http", "/hello.txt"));
    auto stream = HttpStream::make(io, options);
    int calls = 0;
    stream->asyncOpen("127.0.0.1", options.get<std::string>("service"), "/hello.txt", [&](error_code) {
        ++calls;
        throw std::runtime_error("handler");
    });
    EXPECT_THROW(io.run_for(qmtest::kGenerous), std::runtime_error);
    // run_for left by the exception, so the context needs a restart before the second run, which
    // checks that no second call follows.
    io.restart();
    io.run_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls, 1);
}

}  // namespace
