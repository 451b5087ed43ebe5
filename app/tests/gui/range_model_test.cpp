/*
 * Exercises Gui::RangeModel, a left and a right end kept against a minimum and a maximum, by
 * writing ends, resetting and loading values, then reading them back and counting the signals seen
 * by QSignalSpy. Each case builds its own model, so no state is shared between cases. The fourth
 * constructor argument decides whether reads come back as whole numbers or with two decimals, and
 * the _data table feeds writeLeft one row at a time through QFETCH.
 */
#include "gui/range_model.h"

#include <QSignalSpy>
#include <QtTest>

using Gui::RangeModel;

// Registers std::optional<double> with Qt's meta-type system so the type can be carried in a
// QVariant.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Lets QCOMPARE print both sides of a failed check and compare an empty end with an invalid
// QVariant: 10.4 gives QVariant(10.4), std::nullopt gives QVariant().
QVariant optional(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant();
}

}  // namespace

class RangeModelTest : public QObject {
    Q_OBJECT

private slots:
    // Reads round outwards: the left end 10.4 goes down to 10 and the right end 89.6 goes up to
    // 90, while range() still holds the unrounded 10.4 and 89.6 as written.
    void readsRoundOutwardsAndRangeKeepsTheStoredEnds() {
        RangeModel model(0, 100, true, false);
        QSignalSpy set(&model, &RangeModel::setChanged);
        model.setLeftValue(10.4);
        model.setRightValue(89.6);
        QCOMPARE(model.leftValue(), 10.0);
        QCOMPARE(model.rightValue(), 90.0);
        QVERIFY(model.isSet());
        // One setChanged for each of the two writes.
        QCOMPARE(set.count(), 2);
        QCOMPARE(optional(model.range().first), QVariant(10.4));
        QCOMPARE(optional(model.range().second), QVariant(89.6));

        QSignalSpy left(&model, &RangeModel::leftValueChanged);
        QSignalSpy right(&model, &RangeModel::rightValueChanged);
        // Reset emits each end's change signal exactly once and leaves both ends of range() empty.
        model.reset();
        QCOMPARE(left.count(), 1);
        QCOMPARE(right.count(), 1);
        QVERIFY(!model.isSet());
        QVERIFY(!model.range().first.has_value());
        QVERIFY(!model.range().second.has_value());
    }

    // emitted is the expected number of leftValueChanged signals for the single write. Per the row
    // names, a write within 0.1 of the stored value (whole numbers) or within 0.001 (doubles) is
    // not a change. So 0.05 is silent for whole numbers but emits for doubles, and 0.0005 is
    // silent for doubles.
    void writeLeft_data() {
        QTest::addColumn<bool>("doublePermitted");
        QTest::addColumn<double>("written");
        QTest::addColumn<double>("read");
        QTest::addColumn<int>("emitted");

        QTest::newRow("below min stores min") << false << -5.0 << 0.0 << 1;
        QTest::newRow("within 0.1 of whole numbers") << false << 0.05 << 0.0 << 0;
        QTest::newRow("whole numbers round down") << false << 3.7 << 3.0 << 1;
        QTest::newRow("doubles keep two decimals") << true << 3.456 << 3.46 << 1;
        QTest::newRow("within 0.001 of doubles") << true << 0.0005 << 0.0 << 0;
        QTest::newRow("0.05 counts for doubles") << true << 0.05 << 0.05 << 1;
    }

    // One run per table row, each on a fresh model from 0 to 100.
    void writeLeft() {
        QFETCH(bool, doublePermitted);
        QFETCH(double, written);
        QFETCH(double, read);
        QFETCH(int, emitted);
        RangeModel model(0, 100, true, doublePermitted);
        QSignalSpy left(&model, &RangeModel::leftValueChanged);
        model.setLeftValue(written);
        QCOMPARE(model.leftValue(), read);
        QCOMPARE(left.count(), emitted);
    }

    // The right end is only capped from above: 150 reads as 100, while -20 stays -20 although it
    // is below the minimum 0.
    void rightIsCappedAtMaxOnly() {
        RangeModel model(0, 100, true, false);
        model.setRightValue(150);
        QCOMPARE(model.rightValue(), 100.0);
        model.setRightValue(-20);  // no lower bound on the right end
        QCOMPARE(model.rightValue(), -20.0);
    }

    // With bounds 10 and 20, the out-of-range pair 5 and 30 emits no setChanged, while the
    // in-range pair emits two. fuzzyEqual treats 1.0 and 1.0009 as equal but not 1.0 and 1.002, so
    // this double model's tolerance lies between 0.0009 and 0.002.
    void fromValuesClampsBothEnds() {
        RangeModel model(10, 20, true, true);
        QSignalSpy set(&model, &RangeModel::setChanged);
        model.fromValues(5, 30);
        QCOMPARE(set.count(), 0);
        model.fromValues(12.5, 18.25);
        QCOMPARE(model.leftValue(), 12.5);
        QCOMPARE(model.rightValue(), 18.25);
        QCOMPARE(set.count(), 2);
        QVERIFY(model.fuzzyEqual(1.0, 1.0009));
        QVERIFY(!model.fuzzyEqual(1.0, 1.002));
    }
};

QTEST_GUILESS_MAIN(RangeModelTest)
#include "range_model_test.moc"
