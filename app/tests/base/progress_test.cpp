#include "base/progress.h"

#include <atomic>
#include <functional>
#include <thread>

#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include "test_objects.h"

using Base::Progress;
using Base::PropertyChangedSignalArgs;

namespace {

// A progress whose clock the test sets, so times are exact and nothing sleeps.
class SteppedProgress : public Progress {
public:
    SteppedProgress(qint64 begin, qint64 end, qint64 speedStep = 2000)
        : Progress(begin, end, 2000, speedStep) {}

    using Progress::update;
    qint64 now = 0;

protected:
    qint64 clockTime() const override { return now; }
};

// The names and values of the signals a progress emitted, in order.
class SignalLog : public QObject {
public:
    explicit SignalLog(Progress* progress) {
        for (auto signal : {&Progress::completenessChanged, &Progress::speedChanged, &Progress::elapsedTimeChanged,
                            &Progress::remainingTimeChanged}) {
            connect(progress, signal, this, [this, progress](const PropertyChangedSignalArgs& args) {
                QCOMPARE(args.sender(), progress);
                QVERIFY(!args.oldValue().isValid());
                entries << QStringLiteral("%1=%2").arg(args.property(), args.value().toString());
            });
        }
    }
    QStringList entries;
};

}  // namespace

class ProgressTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { basetest::registerMetaTypes(); }

    void completeness_data() {
        QTest::addColumn<qint64>("begin");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("stored");
        // Empty when the value is refused and nothing is emitted.
        QTest::addColumn<QString>("emitted");

        QTest::newRow("half") << qint64(0) << qint64(100000) << qint64(50000) << qint64(50000)
                              << "completeness=50";
        QTest::newRow("truncated") << qint64(0) << qint64(100000) << qint64(99999) << qint64(99999)
                                   << "completeness=99";
        QTest::newRow("end") << qint64(0) << qint64(100000) << qint64(100000) << qint64(100000)
                             << "completeness=100";
        QTest::newRow("percent unchanged") << qint64(0) << qint64(100000) << qint64(0) << qint64(0)
                                           << "completeness=0";
        QTest::newRow("offset bounds") << qint64(1000) << qint64(3000) << qint64(1500) << qint64(1500)
                                       << "completeness=25";
        QTest::newRow("equal bounds") << qint64(5) << qint64(5) << qint64(5) << qint64(5) << "completeness=0";
        QTest::newRow("below begin") << qint64(0) << qint64(100000) << qint64(-1) << qint64(0) << "";
        QTest::newRow("above end") << qint64(0) << qint64(100000) << qint64(100001) << qint64(0) << "";
    }

    void completeness() {
        QFETCH(qint64, begin);
        QFETCH(qint64, end);
        QFETCH(qint64, value);
        QFETCH(qint64, stored);
        QFETCH(QString, emitted);
        SteppedProgress progress(begin, end);
        SignalLog log(&progress);
        progress.setValue(begin);
        log.entries.clear();

        progress.setValue(value);

        QCOMPARE(progress.value(), stored);
        QCOMPARE(log.entries, emitted.isEmpty() ? QStringList() : QStringList{emitted});
    }

    void freshProgressEstimatesNothing() {
        SteppedProgress progress(0, 100000);
        QCOMPARE(progress.remainingTime(), qint64(-1));
        QCOMPARE(progress.speed(), 0.0);
        QCOMPARE(progress.elapsedTime(), qint64(0));

        QVERIFY(progress.start());
        progress.now = 1000;
        progress.setValue(0);
        QCOMPARE(progress.remainingTime(), qint64(-1));
    }

    void estimates_data() {
        QTest::addColumn<QString>("samples");
        QTest::addColumn<double>("speed");
        QTest::addColumn<qint64>("remaining");

        // Samples are "ms:value" after start() at 0, with a speed step of 2000.
        // Linear 16000 ms; 5 units per ms give 40000 and 16000 ms as well.
        QTest::newRow("steady") << "4000:20000" << 40000.0 << qint64(16000);
        // Linear 16000 ms; the last rate, 10000 units in 3000 ms, gives 24000 ms: 0.7 and 0.3 of each.
        QTest::newRow("slowing") << "1000:10000 4000:20000" << 80000.0 / 3 << qint64(18400);
        // An advance below the step takes no sample: linear only, 99000 ms.
        QTest::newRow("below step") << "1000:1000" << 0.0 << qint64(99000);
        // A sample with no time since the last one has no rate: linear only, 95000 * 2000 / 5000.
        QTest::newRow("zero interval") << "0:5000 2000:5000" << 0.0 << qint64(38000);
    }

    void estimates() {
        QFETCH(QString, samples);
        QFETCH(double, speed);
        QFETCH(qint64, remaining);
        SteppedProgress progress(0, 100000);
        QVERIFY(progress.start());

        for (const QString& sample : samples.split(' ')) {
            progress.now = sample.section(':', 0, 0).toLongLong();
            progress.setValue(sample.section(':', 1, 1).toLongLong());
        }

        QCOMPARE(progress.speed(), speed);
        QCOMPARE(progress.remainingTime(), remaining);
    }

    void elapsedTimeSurvivesPauses() {
        SteppedProgress progress(0, 100000);
        QVERIFY(progress.start());
        QVERIFY(!progress.start());
        progress.now = 3000;
        QVERIFY(progress.stop());
        QVERIFY(!progress.stop());
        QCOMPARE(progress.elapsedTime(), qint64(3000));

        progress.now = 10000;
        QCOMPARE(progress.elapsedTime(), qint64(3000));
        // No speed while stopped, and none sampled: the sample starts afresh at the next start.
        progress.setValue(50000);
        QCOMPARE(progress.speed(), 0.0);
        QVERIFY(progress.start());
        progress.now = 11000;
        QCOMPARE(progress.elapsedTime(), qint64(4000));
        progress.setValue(60000);
        QCOMPARE(progress.speed(), 10000 * 8.0);
    }

    void tick_data() {
        QTest::addColumn<qint64>("tickAt");
        QTest::addColumn<QStringList>("emitted");

        // After 10000 units at 1000 ms, 80000 (units × 8 per second): linear 189000 ms, at that rate 9000 ms.
        QTest::newRow("fresh value") << qint64(21000)
                                     << QStringList{"speed=80000", "elapsedTime=21000", "remainingTime=135000"};
        // More than 20 s without a value: speed 0, linear estimate 90000 * 21001 / 10000.
        QTest::newRow("stalled") << qint64(21001)
                                 << QStringList{"speed=0", "elapsedTime=21001", "remainingTime=189009"};
    }

    void tick() {
        QFETCH(qint64, tickAt);
        QFETCH(QStringList, emitted);
        SteppedProgress progress(0, 100000);
        QVERIFY(progress.start());
        progress.now = 1000;
        progress.setValue(10000);
        SignalLog log(&progress);

        progress.now = tickAt;
        progress.update();

        QCOMPARE(log.entries, emitted);
    }

    void resetReturnsToTheStart() {
        SteppedProgress progress(100, 200);
        QVERIFY(progress.start());
        progress.now = 1000;
        progress.setValue(150);
        SignalLog log(&progress);

        progress.reset();

        QCOMPARE(progress.value(), qint64(100));
        QCOMPARE(progress.elapsedTime(), qint64(0));
        QCOMPARE(progress.speed(), 0.0);
        QCOMPARE(progress.remainingTime(), qint64(-1));
        QVERIFY(log.entries.isEmpty());
        QVERIFY(progress.start());
    }

    // The update timer reports while running.
    void timerReportsWhileRunning() {
        Progress progress(0, 100, 10, 1);
        QSignalSpy speedSpy(&progress, &Progress::speedChanged);
        QSignalSpy elapsedSpy(&progress, &Progress::elapsedTimeChanged);
        QSignalSpy remainingSpy(&progress, &Progress::remainingTimeChanged);
        QVERIFY(progress.start());

        QVERIFY(remainingSpy.wait(60000));
        QVERIFY(speedSpy.count() >= 1);
        QVERIFY(elapsedSpy.count() >= 1);
    }

    // Values set on a worker thread are taken in the object's thread, in order.
    void valueFromAnotherThread() {
        Progress progress(0, 1000, 1, 1);
        QVERIFY(progress.start());
        QList<qint64> seen;
        QList<QThread*> threads;
        connect(&progress, &Progress::completenessChanged, this, [&](const PropertyChangedSignalArgs&) {
            seen << progress.value();
            threads << QThread::currentThread();
        }, Qt::DirectConnection);

        std::thread worker([&progress] {
            const std::function<void(qint64)> setter = progress.valueSetter();
            for (qint64 value = 1; value <= 500; ++value)
                setter(value);
            for (qint64 value = 501; value <= 1000; ++value)
                progress.setValue(value);
        });

        QTRY_COMPARE_WITH_TIMEOUT(progress.value(), qint64(1000), 60000);
        worker.join();
        QCOMPARE(seen.count(), 1000);
        for (int i = 0; i < seen.count(); ++i)
            QCOMPARE(seen.at(i), qint64(i + 1));
        QVERIFY(threads.count(QThread::currentThread()) == threads.count());
    }

    // The item deletes its progress while the conversion still reports: the later
    // values go nowhere, and nothing touches the deleted object.
    void deletedWhileAWorkerSetsValues() {
        auto progress = new Progress(0, 1000000, 1, 1);
        QVERIFY(progress->start());
        const std::function<void(qint64)> setter = progress->valueSetter();
        std::atomic<bool> deleted{false};
        std::atomic<qint64> sent{0};
        std::thread worker([&] {
            // Keeps reporting past the deletion, the way a job does until it sees its cancellation.
            qint64 after = 0;
            for (qint64 value = 1; value <= 1000000 && after < 1000; ++value) {
                setter(value);
                sent = value;
                if (deleted)
                    ++after;
            }
        });

        QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 100, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(sent > progress->value(), 60000);
        QPointer<Progress> guard(progress);
        delete progress;
        deleted = true;
        worker.join();
        QCoreApplication::processEvents();
        QVERIFY(!guard);
    }
};

QTEST_GUILESS_MAIN(ProgressTest)
#include "progress_test.moc"
