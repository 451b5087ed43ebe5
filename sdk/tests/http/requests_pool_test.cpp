// The request pool: at most `capacity` downloads in flight, callbacks on the
// I/O thread (also after the pool is gone), requests not started dropped with
// the pool, which goes at once, the synchronous path on the caller's thread;
// and its bounded set.

#include "http/http_requests_pool.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "gated_peer.h"
#include "http/concurrent_set.h"
#include "http/http_application_context.h"
#include "http/http_error_categories.h"
#include "io_wait.h"
#include "peers.h"
#include "support/waiting.h"

namespace {

using quillmark::http::HttpApplicationContext;
using quillmark::http::HttpRequestsPool;
using quillmark::http::HttpSimpleRequest;
using quillmark::http::HttpSimpleResponse;

// What the callbacks saw, from the I/O thread.
struct Calls {
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    std::vector<std::string> contents;

    HttpRequestsPool::Callback callback() {
        return [this](const HttpSimpleResponse& response) {
            std::lock_guard<std::mutex> lock(mutex);
            threads.push_back(std::this_thread::get_id());
            contents.push_back(response.content);
        };
    }
    std::size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return threads.size();
    }
};

HttpSimpleRequest requestFor(const std::string& url) {
    HttpSimpleRequest request;
    request.url = url;
    return request;
}

TEST(RequestsPool, TwentyInFlightTheTwentyFirstWaitsForACompletion) {
    HttpApplicationContext context({});
    std::thread::id ioThread;
    ASSERT_TRUE(qmtest::servedBy(context.ioContext(), &ioThread));
    qmtest::GatedPeer peer;
    Calls calls;
    {
        HttpRequestsPool pool(context, 20);
        for (int i = 0; i < 21; ++i)
            pool.performRequest(requestFor(peer.url("/" + std::to_string(i))), true, calls.callback());
        ASSERT_TRUE(peer.waitForArrivals(20));
        peer.open(1);
        ASSERT_TRUE(peer.waitForArrivals(21));
        // Downloads still running when the pool goes call their callbacks all the same.
    }
    peer.open(20);
    ASSERT_TRUE(qmtest::eventually([&] { return calls.count() == 21; }));
    EXPECT_TRUE(qmtest::servedBy(context.ioContext()));
    EXPECT_EQ(calls.count(), 21u);
    for (std::size_t i = 0; i < calls.threads.size(); ++i) {
        EXPECT_EQ(calls.threads[i], ioThread);
        EXPECT_EQ(calls.contents[i], "ok");
    }
    // The 21st request reached the peer only after an answer had gone out.
    const auto steps = peer.steps();
    const auto firstAnswer = std::find(steps.begin(), steps.end(), qmtest::GatedPeer::Answered);
    EXPECT_EQ(std::count(steps.begin(), firstAnswer, qmtest::GatedPeer::Arrived), 20);
}

// True once the thread `tid` of this process sleeps in a blocking call.
bool blocked(pid_t tid) {
    return qmtest::eventually([tid] {
        std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const auto state = line.rfind(')');
        return state != std::string::npos && line.compare(state, 4, ") S ") == 0;
    });
}

std::set<pid_t> threadsOfThisProcess() {
    std::set<pid_t> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        threads.insert(static_cast<pid_t>(std::stol(task.path().filename().string())));
    return threads;
}

TEST(RequestsPool, ADestroyedPoolDropsTheRequestsNotStartedAndGoesAtOnce) {
    HttpApplicationContext context({});
    qmtest::GatedPeer peer;
    Calls started;
    Calls dropped;
    const std::set<pid_t> before = threadsOfThisProcess();
    auto pool = std::make_unique<HttpRequestsPool>(context, 1);
    std::vector<pid_t> worker;
    for (const pid_t thread : threadsOfThisProcess())
        if (!before.count(thread))
            worker.push_back(thread);
    ASSERT_EQ(worker.size(), 1u);
    pool->performRequest(requestFor(peer.url("/first")), true, started.callback());
    // The worker takes this one and waits for room in the set ...
    pool->performRequest(requestFor(peer.url("/second")), true, dropped.callback());
    // ... so this one is still in the worker's queue when the pool goes.
    pool->performRequest(requestFor(peer.url("/third")), true, dropped.callback());
    ASSERT_TRUE(peer.waitForArrivals(1));
    ASSERT_TRUE(blocked(worker.front()));
    // The first download still runs: the pool does not wait for its room.
    auto destroyed = std::async(std::launch::async, [&pool] { pool.reset(); });
    const bool wentAtOnce = destroyed.wait_for(qmtest::kGenerous) == std::future_status::ready;
    peer.open(3);
    destroyed.wait();
    EXPECT_TRUE(wentAtOnce);
    ASSERT_TRUE(qmtest::eventually([&] { return started.count() == 1; }));
    EXPECT_TRUE(qmtest::servedBy(context.ioContext()));
    EXPECT_EQ(dropped.count(), 0u);
    EXPECT_EQ(peer.steps(), (std::vector<qmtest::GatedPeer::Step>{qmtest::GatedPeer::Arrived,
                                                                   qmtest::GatedPeer::Answered}));
}

TEST(RequestsPool, SynchronousRequestsAnswerOnTheCallersThread) {
    HttpApplicationContext context({});
    HttpRequestsPool pool(context, 20);
    const std::string missing = qmtest::HttpPeers::get().url("nginx", "http", "/status/404");
    std::thread::id ranOn;
    HttpSimpleResponse sync;
    pool.performRequest(requestFor(missing), false, [&](const HttpSimpleResponse& response) {
        ranOn = std::this_thread::get_id();
        sync = response;
    });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(sync.error, boost::system::error_code(404, quillmark::http::get_http_error_category()));
    EXPECT_FALSE(sync.httpError);
    EXPECT_TRUE(sync.content.empty());

    // The asynchronous path keeps the status apart and reads the error page.
    std::promise<HttpSimpleResponse> async;
    pool.performRequest(requestFor(missing), true,
                        [&](const HttpSimpleResponse& response) { async.set_value(response); });
    auto future = async.get_future();
    ASSERT_EQ(future.wait_for(qmtest::kGenerous), std::future_status::ready);
    const HttpSimpleResponse response = future.get();
    EXPECT_FALSE(response.error);
    ASSERT_TRUE(response.httpError);
    EXPECT_EQ(*response.httpError, boost::system::error_code(404, quillmark::http::get_http_error_category()));
    EXPECT_FALSE(response.content.empty());
}

// A request whose start throws (a header the stream reserves) gives its place back.
TEST(RequestsPool, ARequestThatCannotStartGivesItsPlaceBack) {
    HttpApplicationContext context({});
    qmtest::GatedPeer peer;
    peer.open(1);
    Calls calls;
    HttpRequestsPool pool(context, 1);
    HttpSimpleRequest bad = requestFor(peer.url("/bad"));
    bad.headers = quillmark::http::HttpHeaders{{"Transfer-Encoding", "chunked"}};
    pool.performRequest(bad, true, calls.callback());
    pool.performRequest(requestFor(peer.url("/good")), true, calls.callback());
    ASSERT_TRUE(qmtest::eventually([&] { return calls.count() == 1; }));
    EXPECT_EQ(calls.contents.at(0), "ok");
}

TEST(ConcurrentSet, InsertWaitsForRoom) {
    quillmark::utils::ConcurrentSet<int> set(1);
    set.insert(1);
    std::atomic<bool> inserted{false};
    std::thread second([&] {
        set.insert(2);
        inserted = true;
    });
    EXPECT_FALSE(set.remove(3));
    // The second insert cannot finish before this remove; it must finish after it.
    EXPECT_FALSE(inserted);
    EXPECT_TRUE(set.remove(1));
    second.join();
    EXPECT_TRUE(inserted);
    EXPECT_TRUE(set.remove(2));
    EXPECT_FALSE(set.remove(2));
}

TEST(ConcurrentSet, CloseEndsTheWaitForRoomAndEveryLaterInsert) {
    quillmark::utils::ConcurrentSet<int> set(1);
    ASSERT_TRUE(set.insert(1));
    std::promise<pid_t> waiting;
    auto second = std::async(std::launch::async, [&] {
        waiting.set_value(static_cast<pid_t>(::syscall(SYS_gettid)));
        return set.insert(2);
    });
    ASSERT_TRUE(blocked(waiting.get_future().get()));
    set.close();
    ASSERT_EQ(second.wait_for(qmtest::kGenerous), std::future_status::ready);
    EXPECT_FALSE(second.get());
    EXPECT_TRUE(set.remove(1));
    EXPECT_FALSE(set.insert(3));
    EXPECT_FALSE(set.remove(2));
    EXPECT_FALSE(set.remove(3));
}

}  // namespace
