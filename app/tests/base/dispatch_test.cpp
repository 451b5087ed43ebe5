/*
 * Checks that the Dispatch helpers turn a callable into one whose calls are posted to the thread
 * of a QObject context and run later from that thread's event loop. Each test wraps a lambda,
 * invokes it, then spins the event loop with the QTRY macros until the posted call has run or a
 * marker shows the loop got past it. The Context helper records delivered values and fails the
 * running test if a call reaches it in the wrong thread or after its destructor has run. The tests
 * cover argument handling, contexts living in a worker thread, dropped calls and their arguments,
 * ordering, and deletion of the context while another thread keeps calling.
 */
#include "base/dispatch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QPointer>
#include <QThread>
#include <QtTest>

using namespace Base;

namespace {

// A context that counts the calls it got and fails loudly if one comes after its end.
class Context : public QObject {
public:
    // Cleared here so that a call delivered after deletion trips the QVERIFY in receive.
    ~Context() override { m_alive = false; }

    void receive(int value) {
        // QVERIFY here returns from receive and records the failure against whichever test is
        // running.
        QVERIFY(m_alive);
        // The call must run in the thread the context lives in, not in the thread that invoked the
        // wrapper.
        QCOMPARE(QThread::currentThread(), thread());
        values << value;
    }

    QList<int> values;

private:
    bool m_alive = true;
};

}  // namespace

class DispatchTest : public QObject {
    Q_OBJECT

private slots:
    // The call runs in the context's thread, after the invoking code has returned,
    // with copies of the arguments (a move-only one moved).
    void runsLaterInTheContextThread() {
        Context context;
        QString received;
        // Storing the wrapper in a std::function with a unique_ptr parameter compiles only if the
        // wrapper takes move-only arguments by value.
        std::function<void(QString, std::unique_ptr<int>)> call = Dispatch::executableInContextThread(
            &context, [&](const QString& text, std::unique_ptr<int> number) {
                QCOMPARE(QThread::currentThread(), context.thread());
                received = text + QString::number(*number);
            });

        QString text = "answer ";
        // Both arguments are temporaries or copies here; clearing `text` next proves the posted
        // call holds its own copy.
        call(text, std::make_unique<int>(42));
        text.clear();
        // Still empty because the call was only posted; it runs once the event loop gets to it.
        QVERIFY(received.isEmpty());

        // QTRY spins the event loop until the posted call has filled `received`, for up to 60
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(received, QStringLiteral("answer 42"), 60000);
    }

    void runsInTheThreadTheContextLivesIn() {
        std::mutex mutex;
        std::condition_variable published;
        QObject* context = nullptr;
        std::thread::id ranIn;
        std::thread::id workerId;
        std::thread worker([&] {
            // Made here, so it lives in this thread and its event loop.
            QObject workerContext;
            QEventLoop loop;
            {
                // The mutex guards `context` and `workerId`, which the main thread reads once the
                // condition variable wakes it.
                std::lock_guard<std::mutex> lock(mutex);
                context = &workerContext;
                workerId = std::this_thread::get_id();
            }
            published.notify_one();
            // The dispatched call sets the object name, which quits this loop and lets the thread
            // end, so join below returns.
            connect(&workerContext, &QObject::objectNameChanged, &loop, &QEventLoop::quit);
            loop.exec();
        });
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The predicate guards against spurious wake-ups; after 60 seconds the test fails
            // instead of hanging.
            QVERIFY(published.wait_for(lock, std::chrono::seconds(60), [&] { return context != nullptr; }));
        }

        // `context` is captured by value because the lambda runs on the worker, where it must name
        // that thread's object.
        Dispatch::executeInContextThread(QPointer<QObject>(context), [&ranIn, context] {
            ranIn = std::this_thread::get_id();
            context->setObjectName("done");
        });

        // Returns only after the dispatched call has run in the worker's loop and quit it.
        worker.join();
        QCOMPARE(ranIn, workerId);
    }

    void bindCallsTheMember() {
        Context context;
        // The bound callable runs synchronously, so 7 is recorded before the posted 8.
        auto receive = Dispatch::bind(&Context::receive, &context);
        receive(7);
        // Wrapping the bound callable posts its call, so 8 arrives only through the event loop.
        const std::function<void(int)> stored = Dispatch::executableInContextThread(&context, receive);
        stored(8);

        QTRY_COMPARE_WITH_TIMEOUT(context.values, (QList<int>{7, 8}), 60000);
    }

    // The rows cross two choices: whether the context is deleted before the call is made or after
    // it was posted, and whether the call is made from the main thread or a worker.
    void dropped_data() {
        QTest::addColumn<bool>("goneBeforeInvoking");
        QTest::addColumn<bool>("fromWorker");

        QTest::newRow("gone before the loop runs the call") << false << false;
        QTest::newRow("gone before the call is made") << true << false;
        QTest::newRow("gone before the loop runs a worker's call") << false << true;
        QTest::newRow("gone before a worker makes the call") << true << true;
    }

    // A dropped call never runs, and the arguments it held are released.
    void dropped() {
        QFETCH(bool, goneBeforeInvoking);
        QFETCH(bool, fromWorker);
        // Allocated on the heap so the test can delete it at the chosen moment.
        auto context = new Context;
        bool ran = false;
        const auto call = Dispatch::executableInContextThread(context, [&ran](std::shared_ptr<int>) { ran = true; });
        auto argument = std::make_shared<int>(1);
        // Expires only when every owner of the argument, including any copy held by the posted
        // call, has been released.
        const std::weak_ptr<int> watched = argument;
        auto invoke = [&] {
            if (fromWorker)
                std::thread([&] { call(std::move(argument)); }).join();
            else
                call(std::move(argument));
        };

        if (goneBeforeInvoking) {
            delete context;
            invoke();
        } else {
            invoke();
            delete context;
        }

        // Checked before the event loop has run, so the argument must already be released when the
        // context goes or when the call finds it gone.
        QVERIFY(watched.expired());
        // A marker posted after the dropped call shows that the loop got past it.
        QObject marker;
        bool markerRan = false;
        Dispatch::executeInContextThread(QPointer<QObject>(&marker), [&markerRan] { markerRan = true; });
        QTRY_VERIFY_WITH_TIMEOUT(markerRan, 60000);
        // Meaningful only after the marker ran: by then the loop has passed any pending dropped
        // call.
        QVERIFY(!ran);
    }

    // Calls from one thread arrive in the order they were made.
    void keepsTheOrderOfOneThread() {
        Context context;
        // Forwarding to receive keeps its checks on liveness and thread.
        const auto call = Dispatch::executableInContextThread(&context, [&context](int value) { context.receive(value); });

        // The worker captures its own copy of the wrapper.
        std::thread worker([call] {
            for (int value = 0; value < 2000; ++value)
                call(value);
        });
        // All 2000 must be delivered before the order is checked; join follows once the worker is
        // done calling.
        QTRY_COMPARE_WITH_TIMEOUT(context.values.count(), 2000, 60000);
        worker.join();

        // Each position must hold its own index, so calls from one thread arrive first in, first
        // out.
        for (int i = 0; i < context.values.count(); ++i)
            QCOMPARE(context.values.at(i), i);
    }

    // The context goes while a worker keeps calling: no call reaches it afterwards,
    // and nothing touches it once it has gone.
    void contextDestroyedWhileAWorkerCalls() {
        // Allocated on the heap so it can be deleted while the worker still calls.
        auto context = new Context;
        // Cleared by Qt when the context is destroyed, which the last check relies on.
        const QPointer<QObject> watched(context);
        std::atomic<int> made{0};
        std::atomic<bool> destroyed{false};
        // The raw pointer stays captured after deletion, so only the dispatcher dropping those
        // calls keeps receive from running on a destroyed object.
        const auto call = Dispatch::executableInContextThread(context, [context](int value) { context->receive(value); });

        std::thread worker([&] {
            int afterwards = 0;
            // The loop ends only after 1000 calls made after the worker saw the deletion flag, so
            // calls surely race with and follow the deletion.
            for (int value = 0; afterwards < 1000; ++value) {
                call(value);
                made = value + 1;
                if (destroyed)
                    ++afterwards;
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(context->values.count() > 10, 60000);
        // Waits until more calls have been made than delivered, so some are still pending when the
        // context is deleted.
        QTRY_VERIFY_WITH_TIMEOUT(made > context->values.count(), 60000);
        delete context;
        destroyed = true;
        worker.join();

        // Delivers anything still queued; a call for the deleted context reaching receive would
        // fail the test here.
        QCoreApplication::processEvents();
        QVERIFY(!watched);
    }
};

QTEST_GUILESS_MAIN(DispatchTest)
#include "dispatch_test.moc"
