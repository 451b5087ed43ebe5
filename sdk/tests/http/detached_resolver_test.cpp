// Name resolution that nothing waits for: while a name server never answers,
// a time-out, a cancel, a closed or released stream and the destruction of
// the io_context all return at once; a slow lookup still wanted is served,
// and one that nobody wants any more ends without touching what is gone.

#include "http/detail/detached_resolver.h"

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include "capture_peer.h"
#include "http/detail/http_stream.h"
#include "http/http_connection_settings.h"
#include "http/http_request.h"
#include "loopback_names.h"
#include "stream_calls.h"
#include "support/waiting.h"

namespace {

using boost::system::error_code;
using quillmark::http::HttpConnectionSettings;
using quillmark::http::HttpHeaders;
using quillmark::http::HttpRequest;
using quillmark::http::ProxyType;
using quillmark::http::detail::HttpStream;
using Clock = std::chrono::steady_clock;
using verb = boost::beast::http::verb;

// A silent lookup lasts a minute; ending a request takes milliseconds when idle.
constexpr auto kHang = std::chrono::seconds(20);

std::string silentHost() {
    return std::string("banner") + qmtest::kSilentSuffix;
}

bool silentLookupsReach(int count) {
    return qmtest::eventually([count] { return qmtest::silentLookupsStarted() >= count; });
}

struct SilentCase {
    const char* name;
    // Configures the request.
    std::function<void(HttpConnectionSettings&)> configure;
    // Cancels from another thread once the lookup hangs; otherwise the open time-out ends it.
    bool cancel;
};

std::vector<SilentCase> silentCases() {
    const auto throughProxy = [](ProxyType type) {
        return [type](HttpConnectionSettings& settings) {
            settings.proxy.type = type;
            settings.proxy.address = "proxy" + std::string(qmtest::kSilentSuffix);
            settings.proxy.port = "3128";
        };
    };
    const auto shortOpen = [](HttpConnectionSettings& settings) { settings.openTimeoutMs = 500; };
    return {
        {"OpenTimeOut", shortOpen, false},
        {"Cancel", [](HttpConnectionSettings&) {}, true},
        {"CancelThroughAnHttpProxy", throughProxy(ProxyType::Http), true},
        {"CancelThroughASocks4Proxy", throughProxy(ProxyType::Socks4), true},
        {"OpenTimeOutThroughASocks5Proxy",
         [=](HttpConnectionSettings& settings) {
             throughProxy(ProxyType::Socks5)(settings);
             shortOpen(settings);
         },
         false},
    };
}

class SilentNameServer : public ::testing::TestWithParam<SilentCase> {};

// A request whose host (or proxy) never resolves ends, and is destroyed, at
// once: nothing joins the thread that waits for the name server.
TEST_P(SilentNameServer, EndsTheRequestAtOnce) {
    const SilentCase& c = GetParam();
    auto settings = boost::make_shared<HttpConnectionSettings>();
    c.configure(*settings);
    const int before = qmtest::silentLookupsStarted();
    auto request = std::make_unique<HttpRequest>(settings, HttpHeaders(), "http://" + silentHost() + "/banner.png",
                                                 verb::get, nullptr);
    auto performed = std::async(std::launch::async, [&request] { return request->Perform(); });
    ASSERT_TRUE(silentLookupsReach(before + 1));
    const auto start = Clock::now();
    if (c.cancel)
        request->Cancel();
    ASSERT_EQ(performed.wait_for(kHang), std::future_status::ready);
    const error_code ec = performed.get();
    EXPECT_TRUE(ec) << ec.message();
    if (c.cancel) {
        EXPECT_EQ(ec, boost::asio::error::operation_aborted);
    }
    auto destroyed = std::async(std::launch::async, [&request] { request.reset(); });
    ASSERT_EQ(destroyed.wait_for(kHang), std::future_status::ready);
    EXPECT_LT(Clock::now() - start, kHang);
}

INSTANTIATE_TEST_SUITE_P(Roads, SilentNameServer, ::testing::ValuesIn(silentCases()),
                         [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

// On the library's I/O thread: a stream closed during the lookup completes its
// open with operation_aborted at once; one released is gone, and destroying
// the thread's io_context afterwards returns at once.
TEST(DetachedResolver, ClosingOrReleasingAStreamDuringASilentLookup) {
    for (const bool release : {false, true}) {
        SCOPED_TRACE(release ? "released" : "closed");
        auto thread = std::make_unique<qmtest::StreamThread>();
        const auto options = qmtest::optionsFor("http://" + silentHost() + "/");
        auto stream = HttpStream::make(thread->io(), options);
        boost::weak_ptr<HttpStream> weak = stream;
        std::promise<error_code> opened;
        const int before = qmtest::silentLookupsStarted();
        boost::asio::post(thread->io(), [&] {
            stream->asyncOpen(silentHost(), "80", "/", [&](error_code ec) { opened.set_value(ec); });
            if (release)
                stream.reset();
        });
        ASSERT_TRUE(silentLookupsReach(before + 1));
        const auto start = Clock::now();
        if (!release) {
            error_code ignored;
            stream->close(ignored);
        }
        auto result = opened.get_future();
        ASSERT_EQ(result.wait_for(kHang), std::future_status::ready);
        const error_code ec = result.get();
        EXPECT_TRUE(ec == boost::asio::error::operation_aborted || (release && ec == boost::asio::error::bad_descriptor))
            << ec.message();
        stream.reset();
        // The I/O thread lets go of the stream once the handler that answered
        // has returned, which may be a moment after the answer.
        EXPECT_TRUE(qmtest::eventually([&weak] { return weak.expired(); }));
        auto destroyed = std::async(std::launch::async, [&thread] { thread.reset(); });
        ASSERT_EQ(destroyed.wait_for(kHang), std::future_status::ready);
        EXPECT_LT(Clock::now() - start, kHang);
    }
}

// A lookup that takes a second still counts as the request's work: Perform
// waits for it and the page comes.
TEST(DetachedResolver, ASlowLookupStillWantedIsServed) {
    qmtest::CapturePeer peer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi");
    HttpRequest request(boost::make_shared<HttpConnectionSettings>(), HttpHeaders(),
                        "http://peer" + std::string(qmtest::kLateSuffix) + ":" + peer.service() + "/", verb::get,
                        nullptr);
    EXPECT_EQ(request.Perform(), error_code());
    EXPECT_EQ(request.GetContent(), "hi");
}

// The request and its io_context are gone before the lookup ends: its result
// is dropped, and the sanitizers see nothing touched after its release.
TEST(DetachedResolver, ASlowLookupNobodyWantsEndsHarmlessly) {
    const int before = qmtest::lateLookupsStarted();
    {
        HttpRequest request(boost::make_shared<HttpConnectionSettings>(), HttpHeaders(),
                            "http://peer" + std::string(qmtest::kLateSuffix) + ":9/", verb::get, {});
        auto performed = std::async(std::launch::async, [&request] { return request.Perform(); });
        ASSERT_TRUE(qmtest::eventually([&] { return qmtest::lateLookupsStarted() > before; }));
        request.Cancel();
        EXPECT_EQ(performed.get(), boost::asio::error::operation_aborted);
    }
    ASSERT_TRUE(qmtest::eventually([&] { return qmtest::lateLookupsEnded() > before; }));
    // The lookup's thread takes its lock and finds nobody to tell.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

}  // namespace
