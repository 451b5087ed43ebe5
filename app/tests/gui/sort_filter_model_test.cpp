/*
 * Tests Gui::SortFilterModel through NumberList, a subclass that proxies five numbered objects
 * from a NotifyListModel, with two switch filters and, optionally, two sorters. Each case enables
 * filters, picks a sorter and an order, then reads the proxied rows back in display order and
 * checks counts, reset availability and signals. QAbstractItemModelTester watches the model, and
 * in one case its basic filter list, and fails the test on any inconsistent model signal or
 * structure.
 */
#include "gui/sort_filter_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "base/notify_list.h"
#include "base/notify_list_model.h"
#include "gui/filter.h"
#include "gui/sorter.h"
#include "gui/switch_filter.h"

using Gui::SortFilterModel;

namespace {

// Reads the object's dynamic "number" property. An object without the property yields 0, through
// toInt on an invalid QVariant.
int numberOf(QObject* item) {
    return item->property("number").toInt();
}

// A product's list: numbers, a filter for even ones and one for those above 2,
// and sorters by number (key 7) and by number descending (no key).
class NumberList : public SortFilterModel {
public:
    // Source order is 3, 1, 4, 2, 5. The filter cases expect exactly this order when no sorter is
    // selected.
    explicit NumberList(bool withSorters = true) {
        for (int n : {3, 1, 4, 2, 5}) {
            auto item = QSharedPointer<QObject>::create();
            item->setProperty("number", n);
            m_items.append(item);
        }
        setSourceModel(&m_model);
        // The third argument is the key that appears in the filter's attributes once it is enabled
        // ({"even": "true"}). Big is built without one, so its attributes stay empty.
        even = QSharedPointer<Gui::SwitchFilter>::create("Even", [](QObject* o) { return numberOf(o) % 2 == 0; },
                                                          "even");
        big = QSharedPointer<Gui::SwitchFilter>::create("Big", [](QObject* o) { return numberOf(o) > 2; });
        addFilter(even);
        addFilter(big);
        if (withSorters) {
            // Up carries the sorter key 7 and Down carries none, which selectedSorterKey reports
            // as -1.
            addSorter(QSharedPointer<Gui::Sorter>::create(
                "Up", [](QObject* a, QObject* b) { return numberOf(a) < numberOf(b); }, 7));
            addSorter(QSharedPointer<Gui::Sorter>::create(
                "Down", [](QObject* a, QObject* b) { return numberOf(a) > numberOf(b); }));
        }
    }

    // Walks the proxy's rows, not the source, so the result shows the current filtering and
    // sorting. Each row's ObjectRole holds the item's QObject*.
    QList<int> numbers() const {
        QList<int> result;
        for (int row = 0; row < rowCount(); ++row)
            result << index(row, 0).data(Base::NotifyListModel::ObjectRole).value<QObject*>()->property("number").toInt();
        return result;
    }

    // Public so that the tests can switch each filter on and off directly.
    QSharedPointer<Gui::SwitchFilter> even;
    QSharedPointer<Gui::SwitchFilter> big;

private:
    Base::NotifyList m_items;
    // Declared after m_items, so it is built after the list whose address it takes, before the
    // constructor body runs.
    Base::NotifyListModel m_model{&m_items, {"number"}};
};

}  // namespace

class SortFilterModelTest : public QObject {
    Q_OBJECT

private slots:
    // sorter -1 selects no sorter and keeps source order. Enabled filters combine: even and big
    // leaves only 4. Descending reverses Up into 5 to 1. Big under Down gives 3, 4, 5 ordered as
    // 5, 4, 3. sorterKey is 7 only when Up is selected.
    void filtersAndSorters_data() {
        QTest::addColumn<bool>("even");
        QTest::addColumn<bool>("big");
        QTest::addColumn<int>("sorter");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("enabled");
        QTest::addColumn<int>("sorterKey");

        QTest::newRow("source order") << false << false << -1 << false << QList<int>{3, 1, 4, 2, 5} << 0 << -1;
        QTest::newRow("even") << true << false << -1 << false << QList<int>{4, 2} << 1 << -1;
        QTest::newRow("even and big") << true << true << -1 << false << QList<int>{4} << 2 << -1;
        QTest::newRow("sorted up") << false << false << 0 << false << QList<int>{1, 2, 3, 4, 5} << 0 << 7;
        QTest::newRow("sorted up, descending") << false << false << 0 << true << QList<int>{5, 4, 3, 2, 1} << 0 << 7;
        QTest::newRow("big sorted down") << false << true << 1 << false << QList<int>{5, 4, 3} << 1 << -1;
    }

    void filtersAndSorters() {
        QFETCH(bool, even);
        QFETCH(bool, big);
        QFETCH(int, sorter);
        QFETCH(bool, descending);
        NumberList model;
        // Both testers report through QtTest, so a model inconsistency fails this case.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester filtersTester(model.basicFilters(),
                                               QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.even->setEnabled(even);
        model.big->setEnabled(big);
        model.setSelectedSorterIndex(sorter);
        model.setSortOrder(descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        QTEST(model.numbers(), "numbers");
        QTEST(model.filtersEnabledCount(), "enabled");
        QTEST(model.selectedSorterKey(), "sorterKey");
        QCOMPARE(model.filtersCount(), 2);
        QCOMPARE(model.sortersCount(), 2);
        // Both filters are listed as basic and none as advanced.
        QCOMPARE(model.basicFilters()->rowCount(), 2);
        QCOMPARE(model.advancedFilters()->rowCount(), 0);
    }

    // Reset counts as available once anything differs from the starting state: descending order,
    // an enabled filter, or the second sorter. The first sorter (index 0) with ascending order is
    // the default, as is index -1 when there are no sorters.
    void resetAvailable_data() {
        QTest::addColumn<bool>("withSorters");
        QTest::addColumn<bool>("filterOn");
        QTest::addColumn<int>("sorter");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("available");

        QTest::newRow("no sorters, ascending") << false << false << -1 << false << false;
        QTest::newRow("no sorters, descending") << false << false << -1 << true << true;
        QTest::newRow("an enabled filter") << false << true << -1 << false << true;
        QTest::newRow("first sorter") << true << false << 0 << false << false;
        QTest::newRow("second sorter") << true << false << 1 << false << true;
    }

    void resetAvailable() {
        QFETCH(bool, withSorters);
        QFETCH(bool, filterOn);
        QFETCH(int, sorter);
        QFETCH(bool, descending);
        NumberList model(withSorters);
        model.even->setEnabled(filterOn);
        model.setSelectedSorterIndex(sorter);
        model.setSortOrder(descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        QTEST(model.isResetAvailable(), "available");
    }

    // Reset goes back to sorter 0, ascending order and no filters, with one index and one order
    // signal. The rows then read 1 to 5 because Up, the first sorter, applies.
    void resetClearsEverything() {
        NumberList model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.big->setEnabled(true);
        model.setSelectedSorterIndex(1);
        model.setSortOrder(Qt::DescendingOrder);
        QSignalSpy index(&model, &SortFilterModel::selectedSorterIndexChanged);
        QSignalSpy order(&model, &SortFilterModel::sortOrderChanged);
        model.reset();
        QVERIFY(!model.isResetAvailable());
        QCOMPARE(model.selectedSorterIndex(), 0);
        QCOMPARE(model.sortOrder(), Qt::AscendingOrder);
        QCOMPARE(index.count(), 1);
        QCOMPARE(order.count(), 1);
        QCOMPARE(model.numbers(), (QList<int>{1, 2, 3, 4, 5}));
    }

    // Index -1 is ignored, leaving 1 in place, and setting the current index again emits nothing.
    // Neither write touches filtersChanged.
    void sorterIndexMinusOneAndTheCurrentIndexAreSilent() {
        NumberList model;
        model.setSelectedSorterIndex(1);
        QSignalSpy index(&model, &SortFilterModel::selectedSorterIndexChanged);
        QSignalSpy filters(&model, &SortFilterModel::filtersChanged);
        model.setSelectedSorterIndex(-1);
        model.setSelectedSorterIndex(1);
        QCOMPARE(model.selectedSorterIndex(), 1);
        QCOMPARE(index.count(), 0);
        QCOMPARE(filters.count(), 0);
    }

    // Enabling an already enabled filter is silent, so two calls give one filtersChanged. The
    // filter's reset emits a second one, and all five rows return.
    void filterChangesReachTheModel() {
        NumberList model;
        QSignalSpy filters(&model, &SortFilterModel::filtersChanged);
        model.even->setEnabled(true);
        model.even->setEnabled(true);
        QCOMPARE(filters.count(), 1);
        QCOMPARE(model.even->attributes(), (Gui::Filter::Attributes{{"even", "true"}}));
        QVERIFY(model.big->attributes().isEmpty());
        model.even->reset();
        QCOMPARE(filters.count(), 2);
        QCOMPARE(model.rowCount(), 5);
    }
};

QTEST_GUILESS_MAIN(SortFilterModelTest)
#include "sort_filter_model_test.moc"
