#include "core/thread_pool.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/waiting.h"

using quillmark::thread_pool;

namespace {

using qmtest::eventually;
using qmtest::kGenerous;
const std::string kReportPrefix = "Unexpected exception in working thread: ";

// Counts arrivals; lets tasks hold their workers until the test or enough peers arrive.
class meeting {
public:
    void arrive() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++arrived_;
        }
        changed_.notify_all();
    }

    bool wait_for_arrivals(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kGenerous, [&] { return arrived_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
};

// `count` tasks posted to the pool, each occupying its worker until all of
// them are running at once.
class rendezvous {
public:
    rendezvous(thread_pool& pool, int count) {
        for (int i = 0; i < count; ++i) {
            pool.post([this, count] {
                room_.arrive();
                if (room_.wait_for_arrivals(count))
                    ++met_;
            });
        }
    }

    // How many of the tasks saw all of them arrive.
    int met() const { return met_; }

private:
    meeting room_;
    std::atomic<int> met_{0};
};

// What a worker writes to standard error for a task that threw: the report,
// with the exception's own text.
void expect_report(const std::string& written, const char* text) {
    EXPECT_EQ(written.rfind(kReportPrefix, 0), 0u) << written;
    EXPECT_NE(written.find(text), std::string::npos) << written;
}

void expect_runs(thread_pool& pool) {
    auto ran = std::make_shared<std::promise<void>>();
    std::future<void> future = ran->get_future();
    pool.post([ran] { ran->set_value(); });
    EXPECT_EQ(future.wait_for(kGenerous), std::future_status::ready);
}

}  // namespace

TEST(ThreadPool, ZeroWorkersNeverRunTasksAndDropThemAtDestruction) {
    auto held = std::make_shared<int>(0);
    bool ran = false;
    {
        thread_pool pool(0, {});
        pool.post([held, &ran] { ran = true; });
        pool.post([held, &ran] { ran = true; });
        EXPECT_GT(held.use_count(), 1);
        EXPECT_EQ(pool.threads_count(), 0u);
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(held.use_count(), 1);
}

TEST(ThreadPool, OneWorkerRunsTasksOneAtATimeInOrder) {
    thread_pool pool(1, {});
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> most_at_once{0};
    std::promise<void> last_done;

    const int count = 50;
    for (int i = 0; i < count; ++i) {
        pool.post([&, i] {
            const int now = ++running;
            if (now > most_at_once)
                most_at_once = now;
            order.push_back(i);
            --running;
            if (i == count - 1)
                last_done.set_value();
        });
    }
    ASSERT_EQ(last_done.get_future().wait_for(kGenerous), std::future_status::ready);
    EXPECT_EQ(most_at_once, 1);
    ASSERT_EQ(order.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(eventually([&] { return pool.running_tasks() == 0; }));
}

// A crash handler that runs on an alternate stack can then report a worker's
// stack overflow; the stack is the worker's own.
TEST(ThreadPool, WorkersHaveAnAlternateSignalStackOfTheirOwn) {
    std::mutex mutex;
    std::vector<void*> stacks;
    std::promise<void> both;
    std::atomic<int> waiting{2};
    // Last, so that its end waits for the worker still leaving its loop before
    // the state above goes.
    thread_pool pool(2, {});
    for (int i = 0; i < 2; ++i) {
        pool.post([&] {
            stack_t current = {};
            sigaltstack(nullptr, &current);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                stacks.push_back(current.ss_flags & SS_DISABLE ? nullptr : current.ss_sp);
            }
            // Both workers at once: each reports its own stack.
            if (--waiting == 0)
                both.set_value();
            while (waiting > 0)
                std::this_thread::yield();
        });
    }
    ASSERT_EQ(both.get_future().wait_for(kGenerous), std::future_status::ready);
    const std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(stacks.size(), 2u);
    EXPECT_NE(stacks[0], nullptr);
    EXPECT_NE(stacks[1], nullptr);
    EXPECT_NE(stacks[0], stacks[1]);
}

TEST(ThreadPool, WorkersMayPostToTheirOwnPool) {
    thread_pool pool(2, {});
    std::promise<void> inner_ran;
    pool.post([&] { pool.post([&] { inner_ran.set_value(); }); });
    EXPECT_EQ(inner_ran.get_future().wait_for(kGenerous), std::future_status::ready);
}

// The line on stderr and the error callback, for the kinds of exceptions a task may throw.
TEST(ThreadPool, ThrowingTaskIsReportedAndTheWorkerGoesOn) {
    struct {
        std::function<void()> task;
        const char* expected_text;
    } const cases[] = {
        {[] { throw std::runtime_error("oops"); }, "oops"},
        {[] { throw 42; }, ""},
    };
    for (const auto& c : cases) {
        std::promise<boost::exception_ptr> reported;
        thread_pool pool(1, [&](boost::exception_ptr error) { reported.set_value(error); });

        testing::internal::CaptureStderr();
        pool.post(c.task);
        std::future<boost::exception_ptr> error = reported.get_future();
        const auto status = error.wait_for(kGenerous);
        const std::string written = testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, std::future_status::ready);

        expect_report(written, c.expected_text);
        EXPECT_EQ(written.back(), '\n');
        EXPECT_TRUE(error.get());
        // The end hook ran even though the task threw.
        EXPECT_EQ(pool.running_tasks(), 0u);
        expect_runs(pool);
    }
}

TEST(ThreadPool, ErrorCallbackReceivesTheTasksException) {
    std::promise<boost::exception_ptr> reported;
    thread_pool pool(1, [&](boost::exception_ptr error) { reported.set_value(error); });
    testing::internal::CaptureStderr();
    pool.post([] { throw std::runtime_error("oops"); });
    std::future<boost::exception_ptr> error = reported.get_future();
    const auto status = error.wait_for(kGenerous);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, std::future_status::ready);
    // Copies of a Boost exception share a count that is not atomic: let the worker drop its copy first.
    expect_runs(pool);
    try {
        boost::rethrow_exception(error.get());
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "oops");
    }
}

TEST(ThreadPool, EmptyErrorCallbackStillReportsOnStderr) {
    thread_pool pool(1, {});
    testing::internal::CaptureStderr();
    pool.post([] { throw std::runtime_error("oops"); });
    expect_runs(pool);
    const std::string written = testing::internal::GetCapturedStderr();
    expect_report(written, "oops");
}

// A worker marked for removal leaves after its next task even when that task throws,
// and the failure is still reported.
TEST(ThreadPool, MarkedWorkerLeavesAfterAThrowingTask) {
    std::promise<void> reported;
    thread_pool pool(1, [&](boost::exception_ptr) { reported.set_value(); });
    pool.mark_remove(1);

    testing::internal::CaptureStderr();
    pool.post([] { throw std::runtime_error("oops"); });
    const auto status = reported.get_future().wait_for(kGenerous);
    const std::string written = testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, std::future_status::ready);

    expect_report(written, "oops");
    EXPECT_EQ(pool.threads_count(), 0u);
    EXPECT_EQ(pool.running_tasks(), 0u);
}

TEST(ThreadPool, DestructionWaitsForTheRunningTaskAndDropsQueuedOnes) {
    auto pool = std::make_unique<thread_pool>(1, boost::function<void(boost::exception_ptr)>());
    boost::asio::io_context& context = pool->getIoService();
    std::promise<void> started;
    std::atomic<bool> first_finished{false};
    std::atomic<bool> second_ran{false};

    pool->post([&] {
        started.set_value();
        // Still running when disposal stops the context; the destructor must wait
        // for the rest. The pause after the stop is the window a destructor that
        // did not wait would be caught in; a waiting one passes whatever it lasts.
        while (!context.stopped())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        first_finished = true;
    });
    pool->post([&] { second_ran = true; });
    ASSERT_EQ(started.get_future().wait_for(kGenerous), std::future_status::ready);

    pool.reset();
    EXPECT_TRUE(first_finished);
    EXPECT_FALSE(second_ran);
}

TEST(ThreadPool, DisposeTwiceAndNothingRunsOrStartsAfterwards) {
    thread_pool pool(2, {});
    expect_runs(pool);
    pool.dispose();
    pool.dispose();

    auto held = std::make_shared<int>(0);
    pool.post([held] {});
    pool.add_threads(3);
    pool.set_threads_count(5);
    EXPECT_EQ(pool.threads_count(), 2u);
    EXPECT_GT(held.use_count(), 1);
}

TEST(ThreadPool, GrowingStartsTheMissingWorkersAtOnce) {
    thread_pool pool(1, {});
    pool.set_threads_count(3);
    EXPECT_EQ(pool.threads_count(), 3u);

    rendezvous tasks(pool, 3);
    EXPECT_TRUE(eventually([&] { return tasks.met() == 3; }));
}

TEST(ThreadPool, ShrinkingRemovesWorkersAsTheyEndTheirNextTask) {
    thread_pool pool(3, {});
    meeting started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    for (int i = 0; i < 3; ++i) {
        pool.post([&started, released] {
            started.arrive();
            released.wait();
        });
    }
    ASSERT_TRUE(started.wait_for_arrivals(3));

    pool.set_threads_count(1);
    EXPECT_EQ(pool.threads_count(), 3u);
    release.set_value();
    EXPECT_TRUE(eventually([&] { return pool.threads_count() == 1; }));
    EXPECT_TRUE(eventually([&] { return pool.running_tasks() == 0; }));
    expect_runs(pool);
    EXPECT_EQ(pool.threads_count(), 1u);
}

// An idle marked worker stays and still counts, so a later resize sees it.
TEST(ThreadPool, IdleMarkedWorkersCountUntilTheyLeave) {
    thread_pool pool(2, {});
    pool.set_threads_count(1);
    EXPECT_EQ(pool.threads_count(), 2u);

    // Clears the marks and starts only the one missing worker.
    pool.set_threads_count(3);
    EXPECT_EQ(pool.threads_count(), 3u);

    rendezvous tasks(pool, 3);
    EXPECT_TRUE(eventually([&] { return tasks.met() == 3 && pool.running_tasks() == 0; }));
    EXPECT_EQ(pool.threads_count(), 3u);
}

TEST(ThreadPool, MarkRemoveBeyondTheCountMarksEveryWorker) {
    thread_pool pool(2, {});
    pool.mark_remove(5);
    rendezvous tasks(pool, 2);
    EXPECT_TRUE(eventually([&] { return pool.threads_count() == 0; }));
    EXPECT_EQ(tasks.met(), 2);
}

TEST(ThreadPool, ResetRemoveFlagsKeepsTheWorkers) {
    thread_pool pool(2, {});
    pool.mark_remove(2);
    pool.reset_remove_flags();
    rendezvous tasks(pool, 2);
    EXPECT_TRUE(eventually([&] { return tasks.met() == 2 && pool.running_tasks() == 0; }));
    EXPECT_EQ(pool.threads_count(), 2u);
}
