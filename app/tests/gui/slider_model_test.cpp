/*
 * Checks Gui::SliderModel, a value between a minimum and a maximum, by moving one bound or the
 * value and counting minChanged, maxChanged and valueChanged. Every case starts from a model whose
 * value 5 lies between 0 and 10. A bound moved across the value drags the value with it. The value
 * itself may be set outside the bounds.
 */
#include "gui/slider_model.h"

#include <QSignalSpy>
#include <QtTest>

using Gui::SliderModel;

class SliderModelTest : public QObject {
    Q_OBJECT

private slots:
    // Moves of less than 0.1 from the old bound (0 to 0.05, 10 to 10.09) emit nothing. In the min
    // 5.05 row, the minimum moves by more than 0.1 and signals, but the value 5 is left where it
    // is and sends no valueChanged.
    void bounds_data() {
        QTest::addColumn<bool>("moveMin");
        QTest::addColumn<double>("bound");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("boundSignals");
        QTest::addColumn<int>("valueSignals");

        QTest::newRow("min past the value pulls it") << true << 7.0 << 7.0 << 1 << 1;
        QTest::newRow("min below the value") << true << 3.0 << 5.0 << 1 << 0;
        QTest::newRow("min within 0.1") << true << 0.05 << 5.0 << 0 << 0;
        QTest::newRow("min just at the value") << true << 5.05 << 5.0 << 1 << 0;
        QTest::newRow("max below the value pulls it") << false << 2.0 << 2.0 << 1 << 1;
        QTest::newRow("max above the value") << false << 20.0 << 5.0 << 1 << 0;
        QTest::newRow("max within 0.1") << false << 10.09 << 5.0 << 0 << 0;
    }

    void bounds() {
        QFETCH(bool, moveMin);
        QFETCH(double, bound);
        QFETCH(double, value);
        QFETCH(int, boundSignals);
        QFETCH(int, valueSignals);
        SliderModel model(0, 10, 5);
        QSignalSpy minSpy(&model, &SliderModel::minChanged);
        QSignalSpy maxSpy(&model, &SliderModel::maxChanged);
        QSignalSpy valueSpy(&model, &SliderModel::valueChanged);
        if (moveMin)
            model.setMin(bound);
        else
            model.setMax(bound);
        QCOMPARE(model.value(), value);
        // The moved bound's spy must match the row, and the other bound's spy must stay silent.
        QCOMPARE((moveMin ? minSpy : maxSpy).count(), boundSignals);
        QCOMPARE((moveMin ? maxSpy : minSpy).count(), 0);
        QCOMPARE(valueSpy.count(), valueSignals);
    }

    // setValue does no clamping: 42 is kept although the maximum is 10. 5.05 is within 0.1 of 5,
    // so it emits nothing.
    void valueIsNotClamped() {
        SliderModel model(0, 10, 5);
        QSignalSpy valueSpy(&model, &SliderModel::valueChanged);
        model.setValue(5.05);
        QCOMPARE(valueSpy.count(), 0);
        model.setValue(42);
        QCOMPARE(model.value(), 42.0);
        QCOMPARE(valueSpy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(SliderModelTest)
#include "slider_model_test.moc"
