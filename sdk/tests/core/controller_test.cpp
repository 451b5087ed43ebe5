/*
 * Tests Controller and the Impl token it shares. A controller raises cancel, pause and resume
 * requests on the token, and a worker brackets its job with start_work and end_work and polls the
 * token between chunks. scripted_job is such a worker on its own thread: it may run one chunk per
 * step() and records what it saw as reports. play() builds a token, controller and job and runs a
 * list of actions, so a request can be raised before the worker looks. Other tests cover the
 * waits, read-once pause and resume flags, a cancel that persists, and cancel_async with its
 * callback.
 */
#include "core/controller.h"

#include <atomic>
#include <chrono>
#include <climits>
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

using quillmark::Controller;

namespace {

using qmtest::kGenerous;

// A job loop that follows the worker protocol, stepped one chunk at a time by the
// test, so that requests can be raised "before the worker looks".
class scripted_job {
public:
    // thread_ is declared last, so the job starts only after the mutex, condition, counters and
    // reports it uses are built. It begins work at once but waits for the first step before any
    // check.
    scripted_job(boost::shared_ptr<Controller::Impl> token, int chunks)
        : token_(std::move(token)), thread_([this, chunks] { run(chunks); }) {}

    // A failed test must not leave the job blocked at a step or in a pause.
    ~scripted_job() {
        // Cancel goes first, so a job released by the unlimited steps stops at its next check or
        // pause poll instead of running on.
        token_->cancel();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            steps_allowed_ = INT_MAX;
        }
        changed_.notify_all();
        thread_.join();
    }

    // Lets the worker go through one more chunk (its tests included).
    void step() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++steps_allowed_;
        }
        changed_.notify_all();
    }

    // Waits until the job has reported `count` times; the reports so far.
    std::vector<std::string> reports_after(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Bounded wait: on timeout the reports so far come back, and the caller's expectation
        // fails instead of hanging.
        changed_.wait_for(lock, kGenerous, [&] { return reports_.size() >= count; });
        return reports_;
    }

    std::vector<std::string> reports_at_end() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, kGenerous, [&] { return ended_; });
        return reports_;
    }

private:
    void run(int chunks) {
        follow_protocol(chunks);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set after follow_protocol has returned, so end_work has already run when
            // reports_at_end returns.
            ended_ = true;
        }
        changed_.notify_all();
    }

    void follow_protocol(int chunks) {
        token_->start_work();
        // Calls end_work on every way out, the early Cancelled returns included.
        struct end_work_guard {
            Controller::Impl& token;
            ~end_work_guard() { token.end_work(); }
        } guard{*token_};

        for (int chunk = 0; chunk < chunks; ++chunk) {
            wait_for_step(chunk);
            // Cancel is tested before pause, so a job that is both cancelled and asked to pause
            // reports only Cancelled.
            if (token_->isCancel())
                return report("Cancelled");
            if (token_->isSetPause()) {
                report("Paused");
                // Polled every 100 ms, and cancel wins over resume. Resume is read only here, so
                // one raised while not paused stays pending until the next pause.
                for (;;) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    if (token_->isCancel())
                        return report("Cancelled");
                    if (token_->isSetResume()) {
                        report("Resumed");
                        break;
                    }
                }
            }
            report("chunk" + std::to_string(chunk));
        }
        report("Finished");
    }

    void wait_for_step(int chunk) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Chunk k needs k + 1 steps: after two step() calls, chunks 0 and 1 may run.
        changed_.wait(lock, [&] { return steps_allowed_ > chunk; });
    }

    void report(const std::string& what) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            reports_.push_back(what);
        }
        changed_.notify_all();
    }

    boost::shared_ptr<Controller::Impl> token_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Chunks the test has allowed so far; the destructor lifts it to INT_MAX to let every chunk
    // through.
    int steps_allowed_ = 0;
    bool ended_ = false;
    std::vector<std::string> reports_;
    std::thread thread_;
};

typedef std::vector<std::string> reports;

// One action of a test that drives a scripted job: a request through the
// controller, one more chunk for the worker, or a look at the reports.
typedef std::function<void(Controller&, scripted_job&)> action;

const action request_pause = [](Controller& controller, scripted_job&) { controller.pause(); };
const action request_resume = [](Controller& controller, scripted_job&) { controller.resume(); };
const action cancel_and_wait = [](Controller& controller, scripted_job&) { controller.cancel_and_wait(); };
const action step = [](Controller&, scripted_job& job) { job.step(); };

// Once the job has reported `count` times, the reports are `expected`.
action seen(std::size_t count, reports expected) {
    // count and expected are copied into the action, so it outlives the call that built it.
    return [count, expected](Controller&, scripted_job& job) { EXPECT_EQ(job.reports_after(count), expected); };
}

// Once the job has ended, the reports are `expected`.
action at_end(reports expected) {
    return [expected](Controller&, scripted_job& job) { EXPECT_EQ(job.reports_at_end(), expected); };
}

// Runs a job of `chunks` chunks under a new token and its controller, taking
// the actions in order.
void play(int chunks, const std::vector<action>& actions) {
    boost::shared_ptr<Controller::Impl> token = Controller::createImpl();
    Controller controller(token);
    // Declared last, so at the end of play the job is destroyed first, cancelled and joined while
    // the controller and token still exist.
    scripted_job job(token, chunks);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // Names a failing action by its index in the list.
        SCOPED_TRACE("action " + std::to_string(i));
        actions[i](controller, job);
    }
}

}  // namespace

TEST(Controller, WaitsReturnAtOnceWhenTheJobIsNotWorking) {
    boost::shared_ptr<Controller::Impl> token = Controller::createImpl();
    Controller controller(token);
    // With no work started, every wait returns at once, with a zero timeout and with the largest
    // alike.
    controller.wait();
    EXPECT_TRUE(controller.wait_for_usec(0));
    EXPECT_TRUE(controller.wait_for_usec(ULLONG_MAX));

    token->start_work();
    token->end_work();
    controller.wait();
    EXPECT_TRUE(controller.wait_for_usec(ULLONG_MAX));
    EXPECT_TRUE(token->isStopped());
    EXPECT_FALSE(token->isCancel());
    // On a job already ended it still sets cancel and returns without waiting.
    controller.cancel_and_wait();
    EXPECT_TRUE(token->isCancel());
}

TEST(Controller, WaitForUsecTimesOutWhileWorking) {
    boost::shared_ptr<Controller::Impl> token = Controller::createImpl();
    boost::shared_ptr<Controller> controller = Controller::create(token);
    token->start_work();
    EXPECT_FALSE(token->isStopped());
    // While work is going on, both a zero and a 1000-microsecond wait time out and return false.
    EXPECT_FALSE(controller->wait_for_usec(0));
    EXPECT_FALSE(controller->wait_for_usec(1000));
    token->end_work();
    EXPECT_TRUE(controller->wait_for_usec(0));
}

// Every waiter wakes when the job ends, and none before.
TEST(Controller, EndWorkWakesEveryWaiter) {
    boost::shared_ptr<Controller::Impl> token = Controller::createImpl();
    Controller controller(token);
    token->start_work();
    std::atomic<bool> ended{false};

    std::vector<std::future<bool>> waiters;
    // Each waiter returns the `ended` flag it saw, so one woken before end_work returns false.
    waiters.push_back(std::async(std::launch::async, [&] { controller.wait(); return ended.load(); }));
    waiters.push_back(std::async(std::launch::async, [&] { controller.cancel_and_wait(); return ended.load(); }));
    waiters.push_back(std::async(std::launch::async, [&] {
        return controller.wait_for_usec(std::chrono::microseconds(kGenerous).count()) && ended.load();
    }));

    // The worker honours the cancel at its next safe point.
    while (!Controller::CheckCancel(token))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A window in which a waiter that woke early would be seen; a correct pool
    // passes however short it turns out on a loaded machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Set before end_work, so every waiter woken by it reads true.
    ended = true;
    token->end_work();

    for (auto& waiter : waiters) {
        ASSERT_EQ(waiter.wait_for(kGenerous), std::future_status::ready);
        EXPECT_TRUE(waiter.get());
    }
}

TEST(Controller, CheckCancelAndCopiesShareOneToken) {
    // A null token reads as not cancelled.
    EXPECT_FALSE(Controller::CheckCancel(boost::shared_ptr<Controller::Impl>()));

    boost::shared_ptr<Controller::Impl> token = Controller::createImpl();
    Controller controller(token);
    Controller copy(controller);
    // The copy holds the same Impl, so a cancel through the copy is seen through the token.
    EXPECT_EQ(copy.dbg_get_impl(), token.get());
    EXPECT_FALSE(Controller::CheckCancel(token));
    copy.cancel();
    EXPECT_TRUE(Controller::CheckCancel(token));
    EXPECT_TRUE(token->isCancel());
}

TEST(Controller, PauseAndResumeAreReadOnce) {
    boost::shared_ptr<Controller::Impl> token = Controller::createImpl();
    Controller controller(token);
    controller.pause();
    controller.pause();
    // The first read clears the flag: two pauses leave one pending, not two.
    EXPECT_TRUE(token->isSetPause());
    EXPECT_FALSE(token->isSetPause());
    controller.resume();
    EXPECT_TRUE(token->isSetResume());
    EXPECT_FALSE(token->isSetResume());
    EXPECT_FALSE(token->isCancel());
}

TEST(Controller, CancelBeforeStartStopsAtTheFirstTestAndSticks) {
    boost::shared_ptr<Controller::Impl> token = Controller::createImpl();
    Controller(token).cancel();
    {
        // The cancel raised before the start is seen at the first chunk check.
        scripted_job job(token, 3);
        job.step();
        EXPECT_EQ(job.reports_at_end(), reports{"Cancelled"});
    }
    // The same token cannot run a second job.
    scripted_job again(token, 3);
    again.step();
    EXPECT_EQ(again.reports_at_end(), reports{"Cancelled"});
}

TEST(Controller, CancelEndsAPausedJob) {
    // After one step the job sits in its pause loop; cancel_and_wait returns once the poll has
    // seen the cancel and the job has ended.
    play(3, {request_pause, step, seen(1, {"Paused"}), cancel_and_wait, at_end({"Paused", "Cancelled"})});
}

TEST(Controller, TwoPausesBeforeTheWorkerLooksCountAsOne) {
    play(2, {request_pause, request_pause, step, seen(1, {"Paused"}), request_resume, step,
             at_end({"Paused", "Resumed", "chunk0", "chunk1", "Finished"})});
}

TEST(Controller, PauseResumePauseMergesIntoOnePause) {
    // Both flags are set when the worker looks, so it pauses and is resumed at its first poll: one
    // Paused and one Resumed.
    play(2, {request_pause, request_resume, request_pause, step, step,
             at_end({"Paused", "Resumed", "chunk0", "chunk1", "Finished"})});
}

TEST(Controller, EarlyResumeStaysPendingAndShortensTheNextPause) {
    play(2, {request_resume, step, seen(1, {"chunk0"}), request_pause, step,
             at_end({"chunk0", "Paused", "Resumed", "chunk1", "Finished"})});
}

TEST(Controller, PauseRaisedWhilePausedPausesAgainAfterTheNextChunk) {
    // The resume lets the job run chunk0 without another step. The pause raised just before it
    // stays set, stops the job again at chunk1's check and needs a second resume.
    play(2, {request_pause, step, seen(1, {"Paused"}),
             request_pause, request_resume, seen(3, {"Paused", "Resumed", "chunk0"}),
             step, seen(4, {"Paused", "Resumed", "chunk0", "Paused"}),
             request_resume, at_end({"Paused", "Resumed", "chunk0", "Paused", "Resumed", "chunk1", "Finished"})});
}

TEST(Controller, CancelAsyncCallsDoneOnceTheJobHasEnded) {
    boost::shared_ptr<Controller::Impl> token = Controller::createImpl();
    boost::shared_ptr<Controller> controller = Controller::create(token);
    token->start_work();

    std::promise<bool> done;
    // The callback records isStopped, so true shows it ran only after end_work.
    controller->cancel_async([&done, token] { done.set_value(token->isStopped()); });
    // Waits until the cancel has landed while the job is still working, so the callback has a
    // running job to wait out.
    while (!token->isCancel())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    token->end_work();

    std::future<bool> stopped = done.get_future();
    ASSERT_EQ(stopped.wait_for(kGenerous), std::future_status::ready);
    EXPECT_TRUE(stopped.get());
}

TEST(Controller, CancelAsyncWithoutCallbackOnlyCancels) {
    boost::shared_ptr<Controller::Impl> token = Controller::createImpl();
    // An empty boost::function: only the cancel is expected, reached within kGenerous.
    Controller(token).cancel_async(boost::function<void()>());
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (!token->isCancel() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(token->isCancel());
}

// The callback runs on a detached thread: what it throws is reported, not fatal.
TEST(Controller, ThrowingCancelAsyncCallbackIsReported) {
    struct cases_t {
        boost::function<void()> thrower;
        const char* expected;
    } const cases[] = {
        {[] { throw std::runtime_error("boom"); }, "Exception in cancel callback: boom\n"},
        {[] { throw 42; }, "Exception in cancel callback: unknown exception\n"},
    };
    for (const auto& c : cases) {
        boost::shared_ptr<Controller::Impl> token = Controller::createImpl();
        // Set once the thread has let go of its callback, so after the report is written.
        std::promise<void> released;
        // A null pointer with a deleter that sets `released`; the deleter runs when the last copy,
        // the one the callback holds, goes away.
        auto release_signal = std::shared_ptr<void>(nullptr, [&released](void*) { released.set_value(); });
        boost::function<void()> thrower = c.thrower;

        testing::internal::CaptureStderr();
        Controller(token).cancel_async([release_signal, thrower] { thrower(); });
        // Drops the test's copy, so only the callback's copy keeps the deleter from running.
        release_signal.reset();
        const auto status = released.get_future().wait_for(kGenerous);
        const std::string written = testing::internal::GetCapturedStderr();

        ASSERT_EQ(status, std::future_status::ready);
        // A std::exception reports its what(); anything else reports "unknown exception".
        EXPECT_EQ(written, c.expected);
        EXPECT_TRUE(token->isCancel());
    }
}
