/*
 * Table test of adThrottleAllows(runCount, visible, last, now): the rows expect no request before
 * the third launch, a shown panel from the third launch, and a hidden one only from the tenth.
 * Once a request has been made, a shown panel needs more than 30 whole seconds since it and a
 * hidden one more than 180; a gap of zero or below is refused.
 */
#include "feedback/ad_throttle.h"

#include <QDateTime>
#include <QtTest>

namespace {

// Row marker for "no retrieval yet"; allows() then passes an invalid QDateTime as the last
// retrieval.
constexpr qint64 noLastRetrieval = -1;

}  // namespace

class AdThrottleTest : public QObject {
    Q_OBJECT

private slots:
    void allows_data() {
        QTest::addColumn<int>("runCount");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<qint64>("sinceLastMs");  // noLastRetrieval: none so far
        QTest::addColumn<bool>("allowed");

        QTest::newRow("second launch, shown") << 2 << true << noLastRetrieval << false;
        QTest::newRow("second launch, hidden") << 2 << false << noLastRetrieval << false;
        QTest::newRow("third launch, shown, first request") << 3 << true << noLastRetrieval << true;
        QTest::newRow("third launch, hidden") << 3 << false << noLastRetrieval << false;
        QTest::newRow("ninth launch, hidden") << 9 << false << noLastRetrieval << false;
        QTest::newRow("tenth launch, hidden, first request") << 10 << false << noLastRetrieval << true;
        QTest::newRow("tenth launch, shown, first request") << 10 << true << noLastRetrieval << true;

        QTest::newRow("shown, 30 s after") << 3 << true << 30000LL << false;
        // 30999 ms counts as 30 whole seconds, which is not more than 30, so the request is
        // refused.
        QTest::newRow("shown, 30.999 s after: whole seconds") << 3 << true << 30999LL << false;
        QTest::newRow("shown, 31 s after") << 3 << true << 31000LL << true;
        QTest::newRow("hidden, 31 s after") << 10 << false << 31000LL << false;
        QTest::newRow("hidden, 180 s after") << 10 << false << 180000LL << false;
        QTest::newRow("hidden, 181 s after") << 10 << false << 181000LL << true;
        QTest::newRow("hidden, 181 s after, before the tenth launch") << 9 << false << 181000LL << false;

        // The last retrieval lies an hour after now, giving a negative gap that is refused.
        QTest::newRow("clock set back") << 3 << true << -3600000LL << false;
        QTest::newRow("same instant") << 3 << true << 0LL << false;
    }

    void allows() {
        QFETCH(int, runCount);
        QFETCH(bool, visible);
        QFETCH(qint64, sinceLastMs);
        QFETCH(bool, allowed);
        // A fixed local time keeps every row independent of the real clock.
        const QDateTime now(QDate(2026, 3, 14), QTime(12, 0), Qt::LocalTime);
        const QDateTime last = sinceLastMs == noLastRetrieval ? QDateTime() : now.addMSecs(-sinceLastMs);
        QCOMPARE(Feedback::adThrottleAllows(runCount, visible, last, now), allowed);
    }
};

QTEST_MAIN(AdThrottleTest)
#include "ad_throttle_test.moc"
