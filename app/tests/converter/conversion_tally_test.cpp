// The counts and overall progress of the main view model, replayed as scripts
// of what the items do: "+" adds an item (opening), "A>2" moves item A to
// ConvertState, "A=40" reports A at 40 %, "A~40" too but the report is not
// counted yet, "A-" removes A. After each step the progress must stay within
// 0..100 (or be -1 while idle).

#include <QtTest>

#include "converter/viewmodel/detail/conversion_tally.h"

using ViewModel::MediaItem;
using ViewModel::detail::ConversionTally;

namespace {

struct Item {
    MediaItem::State state = MediaItem::OpenState;
    int completeness = 0;
    // No step ever changes this, so every call to the tally passes 0.
    int mark = 0;
};

}  // namespace

class ConversionTallyTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is a script, then the convertCount and the progress expected once the whole script
    // has run.
    void script_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("progress");

        // Items are counted as soon as they are added, before any state change.
        QTest::newRow("three adds count at once") << QStringList{"+", "+", "+"} << 3 << 0.0;
        QTest::newRow("a failure while opening")
            << QStringList{"+", "+", "+", "B>5"} << 2 << 0.0;
        // Two at 40 and 60, a third finished after reaching 100.
        QTest::newRow("one finished, two converting")
            << QStringList{"+", "+", "+", "A>2", "B>2", "C>2", "A=40", "B=60", "C=100", "C>4"} << 2 << 200.0 / 3;
        // A's 90 leaves the average when it fails, so only B counts: progress is B's 10 over a
        // count of 1.
        QTest::newRow("A fails at 90, B at 10")
            << QStringList{"+", "+", "A>2", "B>2", "A=90", "A>5", "B=10"} << 1 << 10.0;
        QTest::newRow("A fails at 90, B goes on to 90")
            << QStringList{"+", "+", "A>2", "B>2", "A=90", "A>5", "B=10", "B=50", "B=90"} << 1 << 90.0;
        QTest::newRow("paused gains leave and return")
            << QStringList{"+", "+", "A>2", "B>2", "A=80", "B=20", "A>3", "B=30"} << 1 << 30.0;
        // A's 80 comes back on resume even though the script zeroed its completeness while paused:
        // (80 + 30) / 2 = 55, with a count of 2.
        QTest::newRow("resumed")
            << QStringList{"+", "+", "A>2", "B>2", "A=80", "B=20", "A>3", "B=30", "A>2"} << 2 << 55.0;
        QTest::newRow("resumed after the batch went idle")
            << QStringList{"+", "+", "A>2", "B>2", "A=50", "A>3", "B=100", "B>4", "A>2"} << 1 << 50.0;
        QTest::newRow("removed converting item takes its gains")
            << QStringList{"+", "+", "A>2", "B>2", "A=70", "B=10", "A-"} << 1 << 10.0;
        QTest::newRow("last running removed") << QStringList{"+", "A>2", "A=70", "A-"} << 0 << -1.0;
        QTest::newRow("removed paused item") << QStringList{"+", "+", "A>2", "A>3", "A-"} << 1 << 0.0;
        // A keeps its 100 after it is removed: (100 + 50) / 2 = 75, while the count is 1, for B
        // alone.
        QTest::newRow("removed finished item stays counted")
            << QStringList{"+", "+", "A>2", "B>2", "A=100", "A>4", "A-", "B=50"} << 1 << 75.0;
        QTest::newRow("falls and repeats add nothing")
            << QStringList{"+", "A>2", "A=40", "A=30", "A=40"} << 1 << 40.0;
        QTest::newRow("preview ends without counting")
            << QStringList{"+", "+", "A>2", "A=100", "A>4", "A>6", "A>4"} << 1 << 50.0;
        // A removed item takes out what it had put in, never its report that
        // was not counted yet, and adds nothing afterwards.
        QTest::newRow("removed with an uncounted report")
            << QStringList{"+", "+", "A>2", "B>2", "A=50", "B=50", "A~90", "A-"} << 1 << 50.0;
        // C takes out its counted 83, and its 99 never went in; A then reports 90, so (90 + 83) /
        // 2 = 86.5.
        QTest::newRow("three items, one removed before its report counted")
            << QStringList{"+", "+", "+", "A>2", "B>2", "C>2", "A=83", "B=83", "C=83", "C~99", "C-", "A=90"} << 2
            << 86.5;
        // With nothing converting left, progress goes back to -1 and the count to 0.
        QTest::newRow("removed with an uncounted report, then the others finish")
            << QStringList{"+", "+", "A>2", "B>2", "A=100", "B=40", "B~95", "B-", "A>4"} << 0 << -1.0;
        QTest::newRow("paused, resumed, removed before its report counted")
            << QStringList{"+", "+", "A>2", "B>2", "A=60", "A>3", "A>2", "A~99", "A-", "B=20"} << 1 << 20.0;
        QTest::newRow("removed while opening") << QStringList{"+", "+", "A>2", "A=30", "B-"} << 1 << 30.0;
        QTest::newRow("failing while paused counts once")
            << QStringList{"+", "+", "A>2", "A>3", "A>5"} << 1 << 0.0;
    }

    // Replays the steps, checking the progress range after each update and removal, then compares
    // the final count and progress.
    void script() {
        QFETCH(QStringList, steps);
        QFETCH(int, count);
        QFETCH(double, progress);

        ConversionTally tally;
        QList<Item> items;
        auto refresh = [&](Item& item) {
            tally.update(item.state, item.completeness, item.mark);
            QVERIFY2(tally.progress() == -1.0 || (tally.progress() >= 0.0 && tally.progress() <= 100.0),
                     qPrintable(QString::number(tally.progress())));
        };
        for (const QString& step : steps) {
            if (step == "+") {
                items << Item();
                tally.added();
                continue;
            }
            // The letter picks an item by the order it was added, A first; removed items stay in
            // the list, so later letters keep their places.
            Item& item = items[step[0].unicode() - 'A'];
            const QString rest = step.mid(2);
            if (step[1] == '>') {
                const MediaItem::State old = item.state;
                // The number is read as the raw MediaItem::State value.
                item.state = MediaItem::State(rest.toInt());
                // Leaving ConvertState zeroes completeness, so the update that follows the state
                // change reports 0.
                if (item.state != MediaItem::ConvertState)
                    item.completeness = 0;
                // The test keeps its own copies of the items and hands their fields to the tally
                // on each call, so the tally holds no reference to them.
                tally.stateChanged(old, item.state, item.mark);
            } else if (step[1] == '~') {
                // This only changes the local item and skips update, so the tally never sees the
                // value; the removal rows depend on this.
                item.completeness = rest.toInt();
                continue;
            } else if (step[1] == '=') {
                item.completeness = rest.toInt();
            } else {
                // Gone: nothing of it is updated any more.
                tally.removed(item.state, item.mark);
                QVERIFY2(tally.progress() == -1.0 || (tally.progress() >= 0.0 && tally.progress() <= 100.0),
                         qPrintable(QString::number(tally.progress())));
                continue;
            }
            refresh(item);
        }
        QCOMPARE(tally.convertCount(), count);
        // The comparison allows 1e-9 of difference because expected values such as 200.0 / 3 are
        // not exact.
        QVERIFY2(qAbs(tally.progress() - progress) < 1e-9, qPrintable(QString::number(tally.progress())));
    }
};

QTEST_MAIN(ConversionTallyTest)
#include "conversion_tally_test.moc"
