// The asynchronous page download: what the completion sees for each outcome,
// and that it runs once, on the context's I/O thread.

#include "http/http_downloader_helper_async.h"

#include <future>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/error.hpp>
#include <gtest/gtest.h>

#include "closed_port.h"
#include "hostile_responses.h"
#include "http/http_application_context.h"
#include "http/http_error_categories.h"
#include "http_errors.h"
#include "io_wait.h"
#include "peers.h"
#include "support/waiting.h"

namespace {

using boost::system::error_code;
using quillmark::http::HttpApplicationContext;
using quillmark::http::HttpDownloaderHelperAsync;

using qmtest::peers;

struct Outcome {
    bool ok = false;
    int calls = 0;
    std::thread::id thread;
    quillmark::http::HttpSimpleResponse response;
};

// Runs one download and waits for its completion; `calls` counts every call of the callback.
Outcome fetch(HttpApplicationContext& context, const std::string& url) {
    Outcome outcome;
    std::promise<void> done;
    const auto helper = HttpDownloaderHelperAsync::create(context);
    helper->DownloadPage(
        [&](boost::shared_ptr<HttpDownloaderHelperAsync> self, bool ok) {
            outcome.ok = ok;
            outcome.thread = std::this_thread::get_id();
            outcome.response = self->GetResponse();
            if (++outcome.calls == 1)
                done.set_value();
        },
        url);
    EXPECT_EQ(done.get_future().wait_for(qmtest::kGenerous), std::future_status::ready) << url;
    // A second call would be queued behind this one on the I/O thread.
    EXPECT_TRUE(qmtest::servedBy(context.ioContext()));
    return outcome;
}

using qmtest::httpStatus;

struct AsyncCase {
    const char* name;
    std::string (*url)();
    bool ok;
    error_code httpError;
    bool anyError;  // the end of the transfer failed, with whatever code the system chose
    int content;  // 1 a body, 0 none, -1 either (a reset may discard what had arrived)
};

std::string brokenAfterOk() {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
    const std::string path = peers().add_scenario("async-broken", head + std::string(100000, 'a'));
    return peers().url("scripted", "http", path) + "?reset=" + std::to_string(head.size() + 1000);
}

std::vector<AsyncCase> asyncCases() {
    return {
        {"whole_body", [] { return peers().url("nginx", "https", "/hello.txt", peers().host_name("default")); },
         true, {}, false, 1},
        {"redirected", [] { return peers().url("nginx", "http", "/redirect/chain/3"); }, true, {}, false, 1},
        {"not_found_page", [] { return peers().url("nginx", "http", "/status/404"); }, true, httpStatus(404), false,
         1},
        {"refused", [] { return qmtest::closedPortUrl(); }, false, boost::asio::error::connection_refused, true, 0},
        {"reset_after_200", brokenAfterOk, false, {}, true, -1},
        {"invalid_url", [] { return std::string("http://bad host/"); }, false, {}, true, 0},
    };
}

class DownloaderHelperAsyncTest : public ::testing::TestWithParam<AsyncCase> {};

TEST_P(DownloaderHelperAsyncTest, CompletesOnceOnTheIoThread) {
    const AsyncCase& c = GetParam();
    HttpApplicationContext context({});
    std::thread::id ioThread;
    ASSERT_TRUE(qmtest::servedBy(context.ioContext(), &ioThread));
    const std::string url = c.url();
    const Outcome outcome = fetch(context, url);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.thread, ioThread);
    EXPECT_EQ(outcome.ok, c.ok);
    EXPECT_EQ(*outcome.response.httpError, c.httpError);
    EXPECT_EQ(bool(outcome.response.error), c.anyError) << outcome.response.error.message();
    if (c.content >= 0) {
        EXPECT_EQ(!outcome.response.content.empty(), c.content == 1);
    }
    EXPECT_EQ(outcome.response.url, url);
}

INSTANTIATE_TEST_SUITE_P(Peers, DownloaderHelperAsyncTest, ::testing::ValuesIn(asyncCases()),
                         [](const ::testing::TestParamInfo<AsyncCase>& info) { return std::string(info.param.name); });

}  // namespace

// A context torn down mid-download drops its pending handlers unrun: the helper and
// its engine must go with them (LeakSanitizer checks at exit in the sanitized pass).
TEST(DownloaderHelperAsync, AContextTornDownMidDownloadLeavesNothingBehind) {
    bool called = false;
    {
        HttpApplicationContext context({});
        HttpDownloaderHelperAsync::create(context)->DownloadPage(
            [&called](boost::shared_ptr<HttpDownloaderHelperAsync>, bool) { called = true; },
            peers().url("nginx", "http", "/slow/pattern/1048576.bin?rate=10000"));
    }
    EXPECT_FALSE(called);
}

namespace {

// The same answers as the blocking download sees, with the same outcomes.
class DownloaderHelperAsyncHostile : public ::testing::TestWithParam<qmtest::HostileResponse> {};

TEST_P(DownloaderHelperAsyncHostile, SucceedsOnlyWithTheWholeBody) {
    const qmtest::HostileResponse& c = GetParam();
    HttpApplicationContext context({});
    const Outcome outcome = fetch(context, c.url());
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.ok, !c.error);
    EXPECT_EQ(outcome.response.error, c.error) << outcome.response.error.message();
    if (c.body != nullptr) {
        EXPECT_EQ(outcome.response.content, c.body);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripted, DownloaderHelperAsyncHostile, ::testing::ValuesIn(qmtest::hostileResponses()),
                         [](const ::testing::TestParamInfo<qmtest::HostileResponse>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

class DownloaderHelperAsyncLimits : public ::testing::TestWithParam<qmtest::PageLimitCase> {};

TEST_P(DownloaderHelperAsyncLimits, EndsWithTheBoundsCause) {
    const qmtest::PageLimitCase& c = GetParam();
    HttpApplicationContext context({});
    c.configure(*context.connectionSettings());
    const Outcome outcome = fetch(context, c.url());
    EXPECT_EQ(outcome.ok, !c.error);
    EXPECT_EQ(outcome.response.error, c.error) << outcome.response.error.message();
    EXPECT_LE(outcome.response.content.size(), context.connectionSettings()->maxBodyBytes);
}

INSTANTIATE_TEST_SUITE_P(Peers, DownloaderHelperAsyncLimits, ::testing::ValuesIn(qmtest::pageLimitCases()),
                         [](const ::testing::TestParamInfo<qmtest::PageLimitCase>& info) {
                             return std::string(info.param.name);
                         });

// An open that fails before any response ends the download with its own cause,
// not with the failed read of a body that never came.
TEST(DownloaderHelperAsync, AFailedOpenReportsItsCause) {
    const std::string badHeader =
        qmtest::hostile::scenario("bad-status-line", "HTTP/1.1 two hundred OK\r\nContent-Length: 0\r\n\r\n");
    for (const std::string& url : {peers().url("nginx", "https_untrusted", "/hello.txt"), badHeader}) {
        SCOPED_TRACE(url);
        HttpApplicationContext context({});
        const Outcome outcome = fetch(context, url);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.response.error);
        EXPECT_EQ(outcome.response.error, *outcome.response.httpError) << outcome.response.error.message();
        EXPECT_NE(outcome.response.error, boost::asio::error::not_connected);
    }
}

}  // namespace
