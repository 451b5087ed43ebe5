// The blocking page download: how it builds the request headers, what it keeps
// of each response, and when it reports success.

#include "http/http_downloader_helper.h"

#include <future>
#include <string>

#include <boost/asio/error.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "capture_peer.h"
#include "gated_peer.h"
#include "hostile_responses.h"
#include "http/http_application_context.h"
#include "http/http_connection_settings.h"
#include "http/http_error_categories.h"
#include "peers.h"
#include "support/waiting.h"

namespace {

using boost::system::error_code;
using quillmark::http::HttpApplicationContext;
using quillmark::http::HttpConnectionSettings;
using quillmark::http::HttpCookies;
using quillmark::http::HttpDownloaderHelper;
using quillmark::http::HttpHeaders;
using quillmark::http::HttpSimpleRequest;

using qmtest::peers;

HttpDownloaderHelper plainHelper() {
    return HttpDownloaderHelper(boost::make_shared<HttpConnectionSettings>(), HttpHeaders(), {});
}

// The context's user agent keeps its place but takes the request's value; the
// cookies join the context's cookie field; the body goes out with the method.
TEST(DownloaderHelper, BuildsTheRequestHeadersOverTheContexts) {
    HttpApplicationContext context({});
    context.commonHeaders(HttpHeaders{{"User-Agent", "context-agent"}, {"Cookie", "common=1"}, {"X-Common", "c"}});
    qmtest::CapturePeer peer;
    HttpDownloaderHelper helper(context);
    HttpSimpleRequest request;
    request.url = "http://127.0.0.1:" + peer.service() + "/form";
    request.cookies = HttpCookies{{"added", "2"}};
    request.headers = HttpHeaders{{"User-Agent", "own-agent"}};
    request.method = boost::beast::http::verb::post;
    request.content = "a=1&b=2";
    EXPECT_TRUE(helper.DownloadPage(request));
    const std::string sent = peer.received();
    EXPECT_EQ(sent.compare(0, 11, "POST /form "), 0) << sent;
    const auto agent = sent.find("User-Agent: own-agent\r\n");
    const auto common = sent.find("X-Common: c\r\n");
    ASSERT_NE(agent, std::string::npos) << sent;
    EXPECT_LT(agent, common) << sent;
    EXPECT_EQ(sent.find("context-agent"), std::string::npos) << sent;
    EXPECT_NE(sent.find("common=1"), std::string::npos) << sent;
    EXPECT_NE(sent.find("added=2"), std::string::npos) << sent;
    EXPECT_EQ(sent.substr(sent.size() - 7), "a=1&b=2") << sent;
}

// Each download replaces the whole outcome: cookies of an earlier response are gone.
TEST(DownloaderHelper, KeepsTheLastOutcomeOnly) {
    const std::string withCookie = peers().url(
        "scripted", "http",
        peers().add_scenario("helper-cookie",
                             "HTTP/1.1 200 OK\r\nSet-Cookie: session=abc; Path=/\r\nContent-Length: 2\r\n\r\nok"));
    HttpDownloaderHelper helper = plainHelper();
    EXPECT_EQ(helper.GetResponse().url, "");
    ASSERT_TRUE(helper.DownloadPage(withCookie));
    EXPECT_EQ(helper.GetResponse().cookies, (HttpCookies{{"session", "abc"}}));
    EXPECT_EQ(helper.GetContent(), "ok");

    const std::string hello = peers().url("nginx", "http", "/hello.txt");
    ASSERT_TRUE(helper.DownloadPage(hello));
    const auto response = helper.GetResponse();
    EXPECT_TRUE(response.cookies.empty());
    EXPECT_EQ(response.content, "hello, world\n");
    EXPECT_EQ(response.url, hello);
    EXPECT_FALSE(response.httpError);
}

struct PageCase {
    const char* name;
    const char* path;  // on nginx; empty for a URL no server takes
    bool interruptOnError;
    bool result;
    int status;        // the "quillmark.http" error expected, 0 for none
    bool content;      // a body is kept
    bool headers;      // response headers are kept
};

class DownloaderHelperPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(DownloaderHelperPages, ResultMatchesTheOutcome) {
    const PageCase& c = GetParam();
    const std::string url = *c.path ? peers().url("nginx", "http", c.path) : std::string("http://bad host/page");
    HttpDownloaderHelper helper = plainHelper();
    helper.interruptOnError(c.interruptOnError);
    EXPECT_EQ(helper.DownloadPage(url), c.result);
    const auto response = helper.GetResponse();
    if (c.status != 0) {
        EXPECT_EQ(response.error, error_code(c.status, quillmark::http::get_http_error_category()));
    }
    EXPECT_EQ(!response.content.empty(), c.content);
    EXPECT_EQ(!response.headers.empty(), c.headers);
    // Redirects followed on the way leave the requested URL in place.
    EXPECT_EQ(response.url, url);
    EXPECT_FALSE(response.httpError);
}

INSTANTIATE_TEST_SUITE_P(
    Peers, DownloaderHelperPages,
    ::testing::Values(PageCase{"redirected", "/redirect/302", true, true, 0, true, true},
                      PageCase{"not_found", "/status/404", true, false, 404, false, true},
                      PageCase{"not_found_page_read", "/status/404", false, false, 404, true, true},
                      PageCase{"invalid_url", "", true, false, 0, false, false}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A peer that never answers holds the download until Cancel() from another
// thread ends it; the helper then refuses every later download without sending
// it (one sent would wait on the closed gate for ever).
TEST(DownloaderHelper, CancelEndsTheRunningDownloadAndLaterOnes) {
    qmtest::GatedPeer peer;
    HttpDownloaderHelper helper = plainHelper();
    auto download = std::async(std::launch::async, [&] { return helper.DownloadPage(peer.url("/held")); });
    ASSERT_TRUE(peer.waitForArrivals(1));
    helper.Cancel();
    ASSERT_EQ(download.wait_for(qmtest::kGenerous), std::future_status::ready);
    EXPECT_FALSE(download.get());
    EXPECT_EQ(helper.GetLastError(), boost::asio::error::operation_aborted);
    EXPECT_TRUE(helper.GetContent().empty());

    EXPECT_FALSE(helper.DownloadPage(peer.url("/later")));
    EXPECT_EQ(helper.GetLastError(), boost::asio::error::operation_aborted);
    EXPECT_EQ(peer.steps(), std::vector<qmtest::GatedPeer::Step>{qmtest::GatedPeer::Arrived});
}

}  // namespace

namespace {

// Success only for a body read to the end of its framing and decoded whole;
// every other answer fails with the error that names its cause.
class DownloaderHelperHostile : public ::testing::TestWithParam<qmtest::HostileResponse> {};

TEST_P(DownloaderHelperHostile, SucceedsOnlyWithTheWholeBody) {
    const qmtest::HostileResponse& c = GetParam();
    HttpDownloaderHelper helper = plainHelper();
    auto download = std::async(std::launch::async, [&] { return helper.DownloadPage(c.url()); });
    ASSERT_EQ(download.wait_for(qmtest::kGenerous), std::future_status::ready) << "the download never ended";
    EXPECT_EQ(download.get(), !c.error);
    EXPECT_EQ(helper.GetLastError(), c.error) << helper.GetLastError().message();
    if (c.body != nullptr) {
        EXPECT_EQ(helper.GetContent(), c.body);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripted, DownloaderHelperHostile, ::testing::ValuesIn(qmtest::hostileResponses()),
                         [](const ::testing::TestParamInfo<qmtest::HostileResponse>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

class DownloaderHelperLimits : public ::testing::TestWithParam<qmtest::PageLimitCase> {};

TEST_P(DownloaderHelperLimits, EndsWithTheBoundsCause) {
    const qmtest::PageLimitCase& c = GetParam();
    auto settings = boost::make_shared<HttpConnectionSettings>();
    c.configure(*settings);
    HttpDownloaderHelper helper(settings, HttpHeaders(), {});
    EXPECT_EQ(helper.DownloadPage(c.url()), !c.error);
    EXPECT_EQ(helper.GetLastError(), c.error) << helper.GetLastError().message();
    EXPECT_LE(helper.GetContent().size(), settings->maxBodyBytes);
}

INSTANTIATE_TEST_SUITE_P(Peers, DownloaderHelperLimits, ::testing::ValuesIn(qmtest::pageLimitCases()),
                         [](const ::testing::TestParamInfo<qmtest::PageLimitCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

// An IPv6 literal is connected to without its brackets, which only the Host
// field keeps; TLS sends no SNI for it (an address is no host name).
TEST(DownloaderHelper, ReachesAnIpv6Literal) {
    qmtest::CapturePeer plain("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "::1");
    HttpDownloaderHelper helper = plainHelper();
    const std::string authority = "[::1]:" + plain.service();
    EXPECT_TRUE(helper.DownloadPage("http://" + authority + "/v6")) << helper.GetLastError().message();
    EXPECT_EQ(helper.GetContent(), "ok");
    EXPECT_NE(plain.received().find("Host: " + authority + "\r\n"), std::string::npos);

    // A peer that never answers the handshake: what matters is what the client sent.
    qmtest::CapturePeer secure("", "::1");
    auto settings = boost::make_shared<HttpConnectionSettings>();
    settings->openTimeoutMs = 1000;
    HttpDownloaderHelper tls(settings, HttpHeaders(), {});
    EXPECT_FALSE(tls.DownloadPage("https://[::1]:" + secure.service() + "/v6"));
    EXPECT_EQ(tls.GetLastError(), boost::asio::error::timed_out) << tls.GetLastError().message();
    const std::string hello = secure.received();
    EXPECT_FALSE(hello.empty());
    EXPECT_EQ(hello.find("::1"), std::string::npos);
}

}  // namespace
