#include "http/io_context_with_thread.h"

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include "http/io_wait.h"
#include "support/test_support.h"

using quillmark::http::IoContextWithThread;
using qmtest::kGenerous;

namespace {

// Thrown by handlers; `token` goes with the thrown object, so its release tells
// that the I/O thread is done with the exception.
struct TrackedError : std::runtime_error {
    TrackedError(std::shared_ptr<void> token_) : std::runtime_error("handler failed: boom"), token(std::move(token_)) {}
    std::shared_ptr<void> token;
};

}  // namespace

// The thread goes on serving after a throw even when the throwing handler was the
// last piece of work: once that work is gone, a context left stopped would return
// from every later run() at once and never run the next handler.
TEST(IoContextWithThread, SurvivesAThrowingHandlerAndRunsTheNextOne) {
    for (const bool withHandler : {true, false}) {
        SCOPED_TRACE(withHandler ? "with an exception handler" : "without one");
        std::promise<boost::exception_ptr> reported;
        IoContextWithThread::ExceptionHandler handler;
        if (withHandler)
            handler = [&reported](boost::exception_ptr error) { reported.set_value(error); };

        auto released = std::make_shared<std::promise<void>>();
        std::future<void> exceptionGone = released->get_future();
        std::shared_ptr<void> token(nullptr, [released](void*) { released->set_value(); });

        qmtest::ConsoleCapture console;
        auto thread = IoContextWithThread::create(handler);
        boost::asio::post(thread->ioContext(), [token = std::move(token)]() mutable {
            throw TrackedError(std::move(token));
        });

        // The handler is called, and the exception released, only after the throwing handler's
        // work has left the context.
        boost::exception_ptr error;
        if (withHandler) {
            std::future<boost::exception_ptr> got = reported.get_future();
            ASSERT_EQ(got.wait_for(kGenerous), std::future_status::ready);
            error = got.get();
        } else {
            ASSERT_EQ(exceptionGone.wait_for(kGenerous), std::future_status::ready);
        }
        EXPECT_TRUE(qmtest::servedBy(thread->ioContext()));
        thread.reset();
        console.finish();

        // One record: the prefix, then the exception's diagnostic text, which spans lines.
        const std::string& err = console.err();
        EXPECT_EQ(err.rfind("IO thread exception: ", 0), 0u) << err;
        EXPECT_EQ(err.find("IO thread exception: ", 1), std::string::npos) << err;
        EXPECT_NE(err.find("handler failed: boom"), std::string::npos) << err;
        EXPECT_EQ(err.back(), '\n');
        // Only the handlers of the last run() are counted.
        EXPECT_EQ(console.out(), "IO thread: 1 handlers were executed\n");

        if (withHandler) {
            try {
                boost::rethrow_exception(error);
                ADD_FAILURE() << "no exception";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "handler failed: boom");
            }
        }
    }
}

TEST(IoContextWithThread, ServesHandlersOnItsOwnThreadAfterIdling) {
    qmtest::ConsoleCapture console;
    auto thread = IoContextWithThread::create({});
    std::thread::id first;
    std::thread::id second;
    ASSERT_TRUE(qmtest::servedBy(thread->ioContext(), &first));
    // Nothing queued between the two: the thread waits instead of leaving run().
    ASSERT_TRUE(qmtest::servedBy(thread->ioContext(), &second));
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_EQ(first, second);
    thread.reset();
    console.finish();
    // Written before the destructor returned: it joined the thread.
    EXPECT_EQ(console.out(), "IO thread: 2 handlers were executed\n");
    EXPECT_EQ(console.err(), "");
}

TEST(IoContextWithThread, DestructionDropsQueuedHandlersUncalled) {
    qmtest::ConsoleCapture console;
    auto thread = IoContextWithThread::create({});
    boost::asio::io_context& io = thread->ioContext();

    // Holds the I/O thread until destruction has stopped the context, so that the handlers
    // posted after it are still queued then.
    std::promise<void> blocking;
    std::atomic<bool> sawStop{false};
    boost::asio::post(io, [&] {
        blocking.set_value();
        sawStop = qmtest::eventually([&] { return io.stopped(); });
    });
    ASSERT_EQ(blocking.get_future().wait_for(kGenerous), std::future_status::ready);

    auto held = std::make_shared<int>(0);
    std::atomic<int> called{0};
    for (int i = 0; i < 3; ++i)
        boost::asio::post(io, [held, &called] { ++called; });
    EXPECT_EQ(held.use_count(), 4);

    thread.reset();
    console.finish();
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(console.out(), "IO thread: 1 handlers were executed\n");
}
