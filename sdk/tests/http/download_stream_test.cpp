// The download stream on its own: options and their reserved names, the URL
// split, the choice of stream by scheme, and the calls without a stream.

#include "http/download_stream.h"

#include <stdexcept>
#include <string>

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/http/verb.hpp>
#include <gtest/gtest.h>

#include "download_run.h"
#include "http/proxy_type.h"
#include "peers.h"
#include "support/test_support.h"

namespace {

using quillmark::http::DownloadStream;

// Runs `call` and returns the message of the std::logic_error it throws; any other exception type
// leaves the test uncaught, and a marker string is returned when nothing is thrown, so EXPECT_EQ
// prints a readable mismatch.
std::string logicErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// Each refusal is matched by its exact message. "TRANSFER-encoding" is refused like
// "Content-Length", so the name check ignores case, yet the message repeats the name as it was
// given; "X-Mine" shows that dashes pass.
TEST(DownloadStream, ReservedNamesAreRefused) {
    boost::asio::io_context io;
    const auto stream = DownloadStream::make(io);
    EXPECT_EQ(logicErrorOf([&] { stream->addHeader("X.Dotted", "1"); }), "header name shouldn't contain dots");
    EXPECT_EQ(logicErrorOf([&] { stream->addHeader("Content-Length", "1"); }), "unexpected header Content-Length");
    EXPECT_EQ(logicErrorOf([&] { stream->addHeader("TRANSFER-encoding", "1"); }), "unexpected header TRANSFER-encoding");
    EXPECT_EQ(logicErrorOf([&] { stream->setOption("Host", std::string("x")); }), "reserved option Host");
    EXPECT_EQ(logicErrorOf([&] { stream->addOption("original_url", "x"); }), "reserved option original_url");
    EXPECT_NO_THROW(stream->addHeader("X-Mine", "1"));
}

// Options go in as typed values and come back through getOption with a default. "MAX_REDIRECTS"
// finds "max_redirects", so lookup ignores case. "1" reads as true, "12x" does not convert and
// yields the default 7, and the one-argument form returns the stored text or throws ptree_bad_path
// for an unknown name.
TEST(DownloadStream, OptionsRoundTrip) {
    boost::asio::io_context io;
    const auto stream = DownloadStream::make(io);
    stream->setOption("max_redirects", 5ul);
    stream->setOption("proxy", true);
    stream->setOption("proxy.type", quillmark::http::ProxyType::Socks5);
    stream->setOption("method", boost::beast::http::verb::head);
    stream->setOption("interruptOnHeaders", std::string("1"));
    stream->setOption("broken", std::string("12x"));
    EXPECT_EQ(stream->getOption<unsigned long long>("MAX_REDIRECTS", 0), 5u);
    EXPECT_TRUE(stream->getOption("proxy", false));
    EXPECT_EQ(stream->getOption("proxy.type", quillmark::http::ProxyType::Http), quillmark::http::ProxyType::Socks5);
    EXPECT_EQ(stream->getOption("method", boost::beast::http::verb::get), boost::beast::http::verb::head);
    EXPECT_TRUE(stream->getOption("interruptOnHeaders", false));
    EXPECT_EQ(stream->getOption<long long>("broken", 7), 7);
    EXPECT_EQ(stream->getOption("proxy"), "true");
    EXPECT_THROW(stream->getOption("absent"), boost::property_tree::ptree_bad_path);
}

// Before any open there is no inner stream: close reports owner_dead through `ec` instead of
// throwing, tag is null, headers are empty, and only statusAsErrorCode throws.
TEST(DownloadStream, NoStreamYet) {
    boost::asio::io_context io;
    const auto stream = DownloadStream::make(io);
    boost::system::error_code ec;
    stream->close(ec);
    EXPECT_EQ(ec, boost::system::errc::make_error_code(boost::system::errc::owner_dead));
    EXPECT_FALSE(stream->isOpen());
    EXPECT_EQ(stream->tag(), nullptr);
    EXPECT_TRUE(stream->headers().begin() == stream->headers().end());
    EXPECT_THROW(stream->statusAsErrorCode(), std::logic_error);
}

// Each case holds a URL and the scheme, service and target options asyncOpen is expected to store
// for it.
struct SplitCase {
    const char* url;
    const char* scheme;
    const char* service;
    const char* target;
};

class DownloadStreamSplit : public ::testing::TestWithParam<SplitCase> {};

// The split is the open's first step, done inside asyncOpen; the io_context never runs here.
TEST_P(DownloadStreamSplit, UrlBecomesOptions) {
    boost::asio::io_context io;
    const auto stream = DownloadStream::make(io);
    // The handler is never called, because io is never run; the options are checked because the
    // split has already happened synchronously.
    stream->asyncOpen(GetParam().url, [](boost::system::error_code) {});
    EXPECT_EQ(stream->getOption("scheme"), GetParam().scheme);
    EXPECT_EQ(stream->getOption("service"), GetParam().service);
    EXPECT_EQ(stream->getOption("target"), GetParam().target);
    EXPECT_EQ(stream->getOption("original_url"), GetParam().url);
}

// The scheme keeps its case ("HTTP"). The service is the explicit port, or else the scheme name.
// The target keeps the query and percent escapes but drops the fragment. A missing path becomes
// "/", even before a query ("/?x=1"), and a file URL's empty host leaves the whole path as the
// target.
INSTANTIATE_TEST_SUITE_P(
    Urls, DownloadStreamSplit,
    ::testing::Values(SplitCase{"HTTP://127.0.0.1:8080/a/b%20c?q=1&r=2#frag", "HTTP", "8080", "/a/b%20c?q=1&r=2"},
                      SplitCase{"https://localhost", "https", "https", "/"},
                      SplitCase{"http://localhost?x=1", "http", "http", "/?x=1"},
                      SplitCase{"file:///tmp/some%20file", "file", "file", "/tmp/some%20file"}));

// The handler of an unsupported scheme runs only after asyncOpen has returned.
TEST(DownloadStream, UnsupportedSchemeIsPosted) {
    boost::asio::io_context io;
    const auto stream = DownloadStream::make(io);
    boost::optional<boost::system::error_code> result;
    stream->asyncOpen("ftp://127.0.0.1/file", [&](boost::system::error_code ec) { result = ec; });
    // Still empty right after the call, which proves the error handler was posted rather than
    // called inline.
    EXPECT_FALSE(result);
    // run() executes the posted handler and returns once no work is left.
    io.run();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, boost::asio::error::operation_not_supported);
}

TEST(DownloadStream, FileUrlOpensWithoutHeaders) {
    const auto& peers = qmtest::HttpPeers::get();
    boost::asio::io_context io;
    const auto stream = DownloadStream::make(io);
    boost::optional<boost::system::error_code> opened;
    stream->asyncOpen("file://" + peers.static_dir() + "/hello.txt", [&](boost::system::error_code ec) { opened = ec; });
    io.run();
    ASSERT_TRUE(opened);
    EXPECT_FALSE(*opened);
    // A file stream opens with a tag but carries no HTTP headers.
    EXPECT_TRUE(stream->isOpen());
    EXPECT_TRUE(stream->headers().begin() == stream->headers().end());
    EXPECT_NE(stream->tag(), nullptr);
}

// A name added twice goes out twice, in the order added.
TEST(DownloadStream, ExtraHeadersAreSentAsAdded) {
    const auto& peers = qmtest::HttpPeers::get();
    qmtest::IoThread io;
    // The scripted /echo answer carries the request it received, so the sent header lines are
    // searched for in the downloaded body.
    qmtest::Download download(io.io(), peers.url("scripted", "http", "/echo"));
    download.engine->SetHeaders({{"X-Twice", "one"}, {"X-Other", "o"}, {"X-Twice", "two"}});
    ASSERT_TRUE(download.run());
    const std::string echoed = download.body();
    const auto one = echoed.find("X-Twice: one\r\n");
    const auto other = echoed.find("X-Other: o\r\n");
    const auto two = echoed.find("X-Twice: two\r\n");
    ASSERT_NE(two, std::string::npos) << echoed;
    EXPECT_NE(other, std::string::npos) << echoed;
    // If the first "X-Twice" were missing, `one` would be npos, the largest value, and this check
    // would fail; so it covers presence as well as order.
    EXPECT_LT(one, two);
}

}  // namespace
