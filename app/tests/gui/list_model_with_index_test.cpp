/*
 * Checks a model that holds a list of values, their text forms and one selected index, with -1
 * meaning no selection. Each test sets a starting index, then attaches a signal log so that only
 * the signals of the step under test are recorded, and compares their names and order along with
 * the resulting index and value. The rows pin down when the index is kept, reset to 0 or cleared
 * to -1, and which change signals are left out when nothing they describe has changed.
 */
#include "gui/list_model_with_index.h"

#include <memory>
#include <vector>

#include <QSignalSpy>
#include <QtTest>

using Gui::ListModelWithIndex;

namespace {

// Records the model's four expectedSignals in the order they come, as "index(<prev>)",
// "list", "variantList" and "value".
class SignalLog : public QObject {
public:
    // The connections use the log as their context, so they end with the log, and each test's log
    // starts empty.
    explicit SignalLog(ListModelWithIndex* model) {
        connect(model, &ListModelWithIndex::indexChanged, this,
                [this](int previous) { entries << QStringLiteral("index(%1)").arg(previous); });
        connect(model, &ListModelWithIndex::listChanged, this, [this] { entries << "list"; });
        connect(model, &ListModelWithIndex::variantListChanged, this, [this] { entries << "variantList"; });
        connect(model, &ListModelWithIndex::valueChanged, this, [this] { entries << "value"; });
    }

    QStringList entries;
};

// Three values of different types, so list() shows each one converted to text: 1, two, 3.5.
const QVariantList kThree{QVariant(1), QVariant("two"), QVariant(3.5)};

}  // namespace

class ListModelWithIndexTest : public QObject {
    Q_OBJECT

private slots:
    void newModelSelectsNothing() {
        ListModelWithIndex model(kThree);
        QCOMPARE(model.index(), -1);
        QVERIFY(!model.value().isValid());
        QCOMPARE(model.variantList(), kThree);
        QCOMPARE(model.list(), (QStringList{"1", "two", "3.5"}));
    }

    void setIndex_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("expectedSignals");

        // indexChanged carries the previous index and comes before valueChanged.
        QTest::newRow("select from nothing") << -1 << 1 << 1 << QStringList{"index(-1)", "value"};
        QTest::newRow("move") << 0 << 2 << 2 << QStringList{"index(0)", "value"};
        QTest::newRow("clear") << 2 << -1 << -1 << QStringList{"index(2)", "value"};
        QTest::newRow("same index") << 1 << 1 << 1 << QStringList{};
        // An index past the end or below -1 is ignored without any signal, and the old selection
        // stays.
        QTest::newRow("past the end") << 1 << 3 << 1 << QStringList{};
        QTest::newRow("below -1") << 1 << -2 << 1 << QStringList{};
        QTest::newRow("clear when nothing is selected") << -1 << -1 << -1 << QStringList{};
    }

    void setIndex() {
        QFETCH(int, start);
        QFETCH(int, index);
        QFETCH(int, expected);
        QFETCH(QStringList, expectedSignals);

        ListModelWithIndex model(kThree);
        model.setIndex(start);
        SignalLog log(&model);
        model.setIndex(index);
        QCOMPARE(model.index(), expected);
        QCOMPARE(log.entries, expectedSignals);
        QCOMPARE(model.value(), expected >= 0 ? kThree.at(expected) : QVariant());
    }

    void setList_data() {
        QTest::addColumn<QVariantList>("initial");
        QTest::addColumn<int>("start");
        QTest::addColumn<QVariantList>("next");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("expectedSignals");

        const QVariantList other{QVariant("a"), QVariant("b")};
        const QStringList all{"list", "variantList"};
        // A list equal to the current one emits nothing and keeps the index.
        QTest::newRow("equal list") << kThree << 1 << QVariantList(kThree) << 1 << QStringList{};
        // Any other non-empty list selects position 0; index(…) is emitted only when the index
        // actually moves, and value only when the selected value differs.
        QTest::newRow("different list, nothing selected")
            << kThree << -1 << other << 0 << (all + QStringList{"index(-1)", "value"});
        QTest::newRow("different list, later position selected")
            << kThree << 2 << other << 0 << (all + QStringList{"index(2)", "value"});
        QTest::newRow("first position keeps its place but shows a new value")
            << kThree << 0 << other << 0 << (all + QStringList{"value"});
        // Position 0 still holds 1, so neither the index nor the value signal comes.
        QTest::newRow("first position keeps an equal value")
            << kThree << 0 << QVariantList{QVariant(1), QVariant("z")} << 0 << all;
        // An emptied list clears the selection to -1.
        QTest::newRow("emptied") << kThree << 1 << QVariantList{} << -1 << (all + QStringList{"index(1)", "value"});
        QTest::newRow("emptied with nothing selected") << kThree << -1 << QVariantList{} << -1 << all;
        QTest::newRow("filled from empty") << QVariantList{} << -1 << other << 0
                                           << (all + QStringList{"index(-1)", "value"});
    }

    void setList() {
        QFETCH(QVariantList, initial);
        QFETCH(int, start);
        QFETCH(QVariantList, next);
        QFETCH(int, expected);
        QFETCH(QStringList, expectedSignals);

        ListModelWithIndex model(initial);
        model.setIndex(start);
        // Confirms the starting index took effect, so a row whose start is rejected cannot pass by
        // accident.
        QCOMPARE(model.index(), start);
        SignalLog log(&model);
        model.setList(next);
        QCOMPARE(log.entries, expectedSignals);
        QCOMPARE(model.index(), expected);
        QCOMPARE(model.variantList(), next);
        QCOMPARE(model.value(), expected >= 0 ? next.at(expected) : QVariant());
    }

    // New words for the same values keep the selected position without a new
    // index; another length is a new list.
    void setTexts_data() {
        QTest::addColumn<QVariantList>("next");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("expectedSignals");

        const QStringList all{"list", "variantList"};
        // Position 2 now holds drei instead of 3.5, so value changes while the index stays.
        QTest::newRow("selected row reworded") << QVariantList{1, "zwei", "drei"} << 2 << (all + QStringList{"value"});
        QTest::newRow("another row reworded") << QVariantList{"eins", "two", 3.5} << 2 << all;
        QTest::newRow("same words") << QVariantList(kThree) << 2 << QStringList{};
        // Two items instead of three are treated like a new list, so the index moves from 2 to 0.
        QTest::newRow("another length") << QVariantList{"a", "b"} << 0 << (all + QStringList{"index(2)", "value"});
    }

    void setTexts() {
        QFETCH(QVariantList, next);
        QFETCH(int, expected);
        QFETCH(QStringList, expectedSignals);

        ListModelWithIndex model(kThree);
        model.setIndex(2);
        SignalLog log(&model);
        model.setTexts(next);
        QCOMPARE(log.entries, expectedSignals);
        QCOMPARE(model.index(), expected);
        QCOMPARE(model.variantList(), next);
    }

    void sharedListChangesNothing() {
        ListModelWithIndex model(kThree);
        SignalLog log(&model);
        // The model's own list passed back compares equal, so nothing is emitted.
        model.setList(model.variantList());
        QVERIFY(log.entries.isEmpty());
    }

    // The QML side sees the same expectedSignals through the properties' notifiers.
    void propertySpies() {
        ListModelWithIndex model(kThree);
        QSignalSpy index(&model, SIGNAL(indexChanged(int)));
        QSignalSpy value(&model, SIGNAL(valueChanged()));
        // A true result shows index is writable through the meta-object, the path QML uses to
        // write it.
        QVERIFY(model.setProperty("index", 2));
        QCOMPARE(index.size(), 1);
        QCOMPARE(index.at(0).at(0).toInt(), -1);
        QCOMPARE(value.size(), 1);
        QCOMPARE(model.property("value"), QVariant(3.5));
        QCOMPARE(model.property("list").toStringList(), (QStringList{"1", "two", "3.5"}));
    }
};

QTEST_GUILESS_MAIN(ListModelWithIndexTest)
#include "list_model_with_index_test.moc"
