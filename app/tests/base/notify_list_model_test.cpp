/*
 * Tests NotifyListModel, which presents a NotifyList to Qt views and QML. The rows expect the
 * object role at 257 and the given property names from 258 on, in order. Fixture builds a list,
 * the model over it and a QAbstractItemModelTester in fatal mode, which aborts on any breach of
 * Qt's model contract. Tests then change the list or its items and compare the signals the model
 * emits against expectations. Later tests cover items leaving, the list being deleted, use from
 * QML, and the selection helpers of NotifySelectionModel.
 */
#include "base/notify_list_model.h"

#include <memory>

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include "base/notify_list.h"
#include "base/notify_selection_model.h"
#include "test_objects.h"

using Base::NotifyList;
using Base::NotifyListModel;
using basetest::ReportingItem;
using basetest::TitledItem;

// The roles argument of dataChanged is read back from spies as QVector<int>, so the type is
// declared here and registered in initTestCase.
Q_DECLARE_METATYPE(QVector<int>)

namespace {

// The role of the first name given, right after the object role. It matches "title" only when
// "title" comes first in the names.
const int kTitleRole = 258;

NotifyList::Item titled(const QString& title) {
    // Each call makes a new TitledItem, so no two rows share an item.
    return NotifyList::Item(new TitledItem(title));
}

// The model under test over a list, watched by Qt's model tester and spies on every row signal.
struct Fixture {
    // The list is filled before the model exists, so the model must pick up the items already
    // present. The tester comes last so that it watches the model from its first signal.
    explicit Fixture(const QStringList& titles, const QStringList& names = {"title"}) {
        for (const QString& title : titles)
            list.append(titled(title));
        model = std::make_unique<NotifyListModel>(&list, names);
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Members are destroyed in reverse order: tester, then model, then list, so the model never
    // outlives the fixture's list.
    NotifyList list;
    std::unique_ptr<NotifyListModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// "first-last" of the rows a signal named, one entry per emission.
QStringList rowRanges(const QSignalSpy& spy) {
    // Arguments 1 and 2 of the row signals are the first and last rows; argument 0 is the parent.
    QStringList ranges;
    for (const auto& arguments : spy)
        ranges << QStringLiteral("%1-%2").arg(arguments.at(1).toInt()).arg(arguments.at(2).toInt());
    return ranges;
}

}  // namespace

class NotifyListModelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        basetest::registerMetaTypes();
        qRegisterMetaType<QVector<int> >();
    }

    void roles() {
        Fixture fixture({"a", "b"});
        NotifyListModel& model = *fixture.model;

        const QHash<int, QByteArray> names = model.roleNames();
        // Only "object" and the one given name; no display role is added.
        QCOMPARE(names.count(), 2);
        QCOMPARE(names.value(257), QByteArray("object"));
        QCOMPARE(names.value(258), QByteArray("title"));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(1), kTitleRole).toString(), QStringLiteral("b"));
        QCOMPARE(model.data(model.index(1), NotifyListModel::ObjectRole).value<QObject*>(),
                 fixture.list.at(1).data());
        // 259 is past the named roles, and an index past the end holds no object either.
        QVERIFY(!model.data(model.index(1), 259).isValid());
        QVERIFY(!model.data(model.index(1), Qt::DisplayRole).isValid());
        QVERIFY(!model.data(model.index(2), NotifyListModel::ObjectRole).isValid());
        // Qt's model contract: the root carries no item flags.
        QCOMPARE(int(model.flags(QModelIndex())), 0);
        // Item rows are selectable, which the selection tests rely on.
        QVERIFY(model.flags(model.index(0)).testFlag(Qt::ItemIsSelectable));
    }

    void rowSignals_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("inserted");
        QTest::addColumn<QStringList>("removed");
        // "first-last>destination" in rows before the move.
        QTest::addColumn<QStringList>("moved");
        QTest::addColumn<int>("resets");
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QStringList>("titles");

        // Over the titles a, b, c.
        QTest::newRow("prepend two") << "prepend" << QStringList{"0-1"} << QStringList() << QStringList() << 0
                                     << QStringList() << QStringList{"x", "y", "a", "b", "c"};
        QTest::newRow("append") << "append" << QStringList{"3-3"} << QStringList() << QStringList() << 0
                                << QStringList() << QStringList{"a", "b", "c", "x"};
        QTest::newRow("insert") << "insert" << QStringList{"1-1"} << QStringList() << QStringList() << 0
                                << QStringList() << QStringList{"a", "x", "b", "c"};
        QTest::newRow("remove") << "remove" << QStringList() << QStringList{"1-1"} << QStringList() << 0
                                << QStringList() << QStringList{"a", "c"};
        // A move from row 0 to 2 reports destination 3, since Qt counts the destination before the
        // moved row leaves. Moving backward, 2 to 0 reports 0.
        QTest::newRow("move forward") << "move 0 2" << QStringList() << QStringList() << QStringList{"0-0>3"} << 0
                                      << QStringList() << QStringList{"b", "c", "a"};
        QTest::newRow("move back") << "move 2 0" << QStringList() << QStringList() << QStringList{"2-2>0"} << 0
                                   << QStringList() << QStringList{"c", "a", "b"};
        QTest::newRow("move by one") << "move 1 2" << QStringList() << QStringList() << QStringList{"1-1>3"} << 0
                                     << QStringList() << QStringList{"a", "c", "b"};
        // A target past the end changes nothing and emits nothing.
        QTest::newRow("move nowhere") << "move 1 5" << QStringList() << QStringList() << QStringList() << 0
                                      << QStringList() << QStringList{"a", "b", "c"};
        // A swap emits a whole-row change for each swapped row instead of a move.
        QTest::newRow("swap") << "swap" << QStringList() << QStringList() << QStringList() << 0
                              << QStringList{"0-0", "2-2"} << QStringList{"c", "b", "a"};
        QTest::newRow("replace") << "replace" << QStringList() << QStringList() << QStringList() << 0
                                 << QStringList{"1-1"} << QStringList{"a", "x", "c"};
        // Clear resets the model once, with no row removals.
        QTest::newRow("clear") << "clear" << QStringList() << QStringList() << QStringList() << 1 << QStringList()
                               << QStringList();
    }

    void rowSignals() {
        QFETCH(QString, operation);
        QFETCH(QStringList, inserted);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, moved);
        QFETCH(int, resets);
        QFETCH(QStringList, changed);
        QFETCH(QStringList, titles);

        Fixture fixture({"a", "b", "c"});
        NotifyListModel* model = fixture.model.get();
        QSignalSpy aboutToInsert(model, &QAbstractItemModel::rowsAboutToBeInserted);
        QSignalSpy insertedSpy(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy aboutToRemove(model, &QAbstractItemModel::rowsAboutToBeRemoved);
        QSignalSpy removedSpy(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy aboutToMove(model, &QAbstractItemModel::rowsAboutToBeMoved);
        QSignalSpy movedSpy(model, &QAbstractItemModel::rowsMoved);
        QSignalSpy aboutToReset(model, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy resetSpy(model, &QAbstractItemModel::modelReset);
        QSignalSpy changedSpy(model, &QAbstractItemModel::dataChanged);

        NotifyList& list = fixture.list;
        const QStringList parts = operation.split(' ');
        if (operation == "prepend")
            list.prepend(NotifyList::Items() << titled("x") << titled("y"));
        else if (operation == "append")
            list.append(titled("x"));
        else if (operation == "insert")
            list.insert(1, titled("x"));
        else if (operation == "remove")
            list.remove(1);
        else if (parts.at(0) == "move")
            list.move(parts.at(1).toInt(), parts.at(2).toInt());
        else if (operation == "swap")
            list.swap(0, 2);
        else if (operation == "replace")
            list.replace(1, titled("x"));
        else if (operation == "clear")
            list.clear();

        QCOMPARE(rowRanges(aboutToInsert), inserted);
        // The about-to and done forms must name the same rows.
        QCOMPARE(rowRanges(insertedSpy), inserted);
        QCOMPARE(rowRanges(aboutToRemove), removed);
        QCOMPARE(rowRanges(removedSpy), removed);
        QStringList moves;
        // Arguments 1, 2 and 4 of rowsMoved are the first row, last row and destination row.
        for (const auto& arguments : movedSpy)
            moves << QStringLiteral("%1-%2>%3")
                         .arg(arguments.at(1).toInt())
                         .arg(arguments.at(2).toInt())
                         .arg(arguments.at(4).toInt());
        QCOMPARE(moves, moved);
        QCOMPARE(aboutToMove.count(), moved.count());
        QCOMPARE(aboutToReset.count(), resets);
        QCOMPARE(resetSpy.count(), resets);
        QStringList changes;
        for (const auto& arguments : changedSpy) {
            changes << QStringLiteral("%1-%2")
                           .arg(arguments.at(0).toModelIndex().row())
                           .arg(arguments.at(1).toModelIndex().row());
            // The whole row.
            QVERIFY(arguments.at(2).value<QVector<int> >().isEmpty());
        }
        QCOMPARE(changes, changed);
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->data(model->index(row), kTitleRole).toString();
        QCOMPARE(shown, titles);
    }

    void itemChanges_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("property");
        // The roles of the one dataChanged expected for row 1; "none" when there is none.
        QTest::addColumn<QString>("roles");

        // Each row sets one property on the item in row 1 and names the one dataChanged it
        // expects. A TitledItem's own notify signal maps to an all-roles change, but only when
        // "title" is among the model's names. A ReportingItem's report maps to the role of the
        // property's name. A name the model lacks gives no signal, and updateRequested gives an
        // all-roles change.
        QTest::newRow("notify signal") << "titled" << QStringList{"title"} << "title" << "all";
        QTest::newRow("notify signal, no names") << "titled" << QStringList() << "title" << "none";
        QTest::newRow("notify signal, other name") << "titled" << QStringList{"text"} << "title" << "none";
        QTest::newRow("reported") << "reporting" << QStringList{"title"} << "title" << "258";
        QTest::newRow("reported, second name") << "reporting" << QStringList{"note", "title"} << "title" << "259";
        QTest::newRow("reported, not named") << "reporting" << QStringList{"title"} << "note" << "none";
        QTest::newRow("reported, no names") << "reporting" << QStringList() << "title" << "none";
        QTest::newRow("update requested") << "reporting" << QStringList{"title"} << "update" << "all";
    }

    void itemChanges() {
        QFETCH(QString, kind);
        QFETCH(QStringList, names);
        QFETCH(QString, property);
        QFETCH(QString, roles);

        Fixture fixture({"a"}, names);
        auto titledItem = new TitledItem("b");
        auto reportingItem = new ReportingItem("b");
        // Whichever item the row does not use is owned by this pointer and deleted at the end.
        QScopedPointer<QObject> unused(kind == "titled" ? static_cast<QObject*>(reportingItem) : titledItem);
        fixture.list.append(NotifyList::Item(kind == "titled" ? static_cast<QObject*>(titledItem) : reportingItem));
        // The spy starts after the append, so the row insertion is not counted.
        QSignalSpy changedSpy(fixture.model.get(), &QAbstractItemModel::dataChanged);

        if (property == "update")
            emit reportingItem->updateRequested();
        else if (kind == "titled")
            titledItem->setTitle("changed");
        else
            reportingItem->setProperty(property.toLatin1().constData(), "changed");

        if (roles == "none") {
            QCOMPARE(changedSpy.count(), 0);
            return;
        }
        QCOMPARE(changedSpy.count(), 1);
        // Row 1, because the fixture's "a" holds row 0.
        QCOMPARE(changedSpy.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changedSpy.at(0).at(1).toModelIndex().row(), 1);
        const QVector<int> changedRoles = changedSpy.at(0).at(2).value<QVector<int> >();
        // "all" expects an empty roles list; otherwise the single role number, 258 or 259 as the
        // names place it.
        QCOMPARE(changedRoles, roles == "all" ? QVector<int>() : QVector<int>{roles.toInt()});
    }

    void itemsThatLeftNoLongerReachTheModel_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("remove") << "remove";
        QTest::newRow("replace") << "replace";
        QTest::newRow("clear") << "clear";
    }

    void itemsThatLeftNoLongerReachTheModel() {
        QFETCH(QString, operation);
        Fixture fixture({"a", "b"});
        // Keeps the item alive after it leaves the list, so its later change can still be
        // triggered.
        const NotifyList::Item kept = fixture.list.at(0);
        if (operation == "remove")
            fixture.list.remove(0);
        else if (operation == "replace")
            fixture.list.replace(0, titled("x"));
        else
            fixture.list.clear();
        // The spy starts after the operation, so only the later title change could be counted.
        QSignalSpy changedSpy(fixture.model.get(), &QAbstractItemModel::dataChanged);

        qobject_cast<TitledItem*>(kept.data())->setTitle("changed");

        // The model must stop watching an item once it leaves, whether removed, replaced or
        // cleared.
        QCOMPARE(changedSpy.count(), 0);
    }

    // The items present at construction and those added later are watched alike.
    void watchesItemsPresentAndAdded() {
        Fixture fixture({"a"});
        fixture.list.append(titled("b"));
        QSignalSpy changedSpy(fixture.model.get(), &QAbstractItemModel::dataChanged);

        qobject_cast<TitledItem*>(fixture.list.at(0).data())->setTitle("x");
        qobject_cast<TitledItem*>(fixture.list.at(1).data())->setTitle("y");

        // One change each, in the order made, for the item present at construction and the one
        // appended.
        QCOMPARE(changedSpy.count(), 2);
        QCOMPARE(changedSpy.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changedSpy.at(1).at(0).toModelIndex().row(), 1);
    }

    void updateItem() {
        Fixture fixture({"a", "b"});
        QSignalSpy changedSpy(fixture.model.get(), &QAbstractItemModel::dataChanged);
        TitledItem stranger;

        fixture.model->updateItem(fixture.list.at(1).data());
        // An item not in the list produces no signal.
        fixture.model->updateItem(&stranger);

        QCOMPARE(changedSpy.count(), 1);
        QCOMPARE(changedSpy.at(0).at(0).toModelIndex().row(), 1);
    }

    // Without its list the model shows nothing, and says nothing about it.
    void listGoneFirst() {
        auto list = new NotifyList;
        list->append(titled("a"));
        const NotifyList::Item item = list->at(0);
        // The model is given a list it does not own, and that list is deleted before the model.
        NotifyListModel model(list, {"title"});
        QSignalSpy resetSpy(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changedSpy(&model, &QAbstractItemModel::dataChanged);

        delete list;
        qobject_cast<TitledItem*>(item.data())->setTitle("changed");

        // After the deletion the model reports no rows, and reached that state without a reset
        // signal.
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.data(model.index(0), NotifyListModel::ObjectRole).isValid());
        QCOMPARE(resetSpy.count(), 0);
        QCOMPARE(changedSpy.count(), 0);
    }

    // A QML delegate reads the property roles and the item through "object", and
    // follows both: the role through dataChanged, the object through its own signal.
    void shownInQml() {
        Fixture fixture({"a", "b"});
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.15\n"
                          "Item {\n"
                          "    property alias model: repeater.model\n"
                          "    Repeater {\n"
                          "        id: repeater\n"
                          "        Item { property string shown: title + '/' + object.title }\n"
                          "    }\n"
                          "    function shown() {\n"
                          "        var texts = []\n"
                          "        for (var i = 0; i < repeater.count; ++i)\n"
                          "            texts.push(repeater.itemAt(i).shown)\n"
                          "        return texts\n"
                          "    }\n"
                          "}\n",
                          QUrl());
        QScopedPointer<QObject> root(component.create());
        // create returns null when the QML fails to build; the error text explains why.
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setProperty("model", QVariant::fromValue<QObject*>(fixture.model.get()));
        auto shown = [&root] {
            QVariant texts;
            // Calls the QML function and takes its array back as a QVariant list of strings.
            QMetaObject::invokeMethod(root.data(), "shown", Q_RETURN_ARG(QVariant, texts));
            return texts.toStringList();
        };
        QCOMPARE(shown(), (QStringList{"a/a", "b/b"}));

        // The title changes first, then row 0 leaves. The result shows both updates reached the
        // surviving delegate.
        qobject_cast<TitledItem*>(fixture.list.at(1).data())->setTitle("x");
        fixture.list.remove(0);

        QCOMPARE(shown(), (QStringList{"x/x"}));
    }

    void selection_data() {
        QTest::addColumn<int>("rows");
        // -1: no current index.
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QList<int> >("selected");
        QTest::addColumn<int>("changes");

        // Operations are space-separated steps: "all", "none", "from N" or "toggle N". A "from"
        // step selects and a "toggle" step toggles the range between the current row and row N.
        QTest::newRow("select all") << 3 << -1 << "all" << QList<int>{0, 1, 2} << 1;
        QTest::newRow("select all, empty") << 0 << -1 << "all" << QList<int>() << 0;
        QTest::newRow("unselect all") << 3 << -1 << "all none" << QList<int>() << 2;
        QTest::newRow("unselect all, empty") << 0 << -1 << "none" << QList<int>() << 0;
        QTest::newRow("from current down") << 4 << 1 << "from 2" << QList<int>{1, 2} << 1;
        QTest::newRow("from current up") << 4 << 3 << "from 1" << QList<int>{1, 2, 3} << 1;
        // Current is row 0. "all" selects rows 0..3, then toggling 0..1 leaves 2 and 3, and each
        // step emits one change.
        QTest::newRow("toggle from current") << 4 << 0 << "all toggle 1" << QList<int>{2, 3} << 2;
        // Without a current index, a range select does nothing and emits nothing.
        QTest::newRow("no current index") << 3 << -1 << "from 2" << QList<int>() << 0;
    }

    void selection() {
        QFETCH(int, rows);
        QFETCH(int, current);
        QFETCH(QString, operation);
        QFETCH(QList<int>, selected);
        QFETCH(int, changes);

        QStringList titles;
        for (int row = 0; row < rows; ++row)
            titles << QString::number(row);
        Fixture fixture(titles);
        Base::NotifySelectionModel selection(fixture.model.get());
        // NoUpdate makes the row current without selecting it.
        if (current >= 0)
            selection.setCurrentIndex(fixture.model->index(current), QItemSelectionModel::NoUpdate);
        // The spy starts after the current row is set, so only the operations are counted.
        QSignalSpy selectionSpy(&selection, &QItemSelectionModel::selectionChanged);

        const QStringList steps = operation.split(' ');
        for (int i = 0; i < steps.count(); ++i) {
            if (steps.at(i) == "all") {
                selection.selectAll();
            } else if (steps.at(i) == "none") {
                selection.unselectAll();
            } else {
                const auto command = steps.at(i) == "toggle" ? QItemSelectionModel::Toggle
                                                             : QItemSelectionModel::Select;
                // Takes the next step as the target row; the ++i keeps the loop from reading that
                // number as a step.
                selection.selectFromCurrent(fixture.model->index(steps.at(++i).toInt()), command);
            }
        }

        QList<int> rowsSelected;
        for (const QModelIndex& index : selection.selectedIndexes())
            rowsSelected << index.row();
        // Sorted, since selectedIndexes gives no order the test can rely on.
        std::sort(rowsSelected.begin(), rowsSelected.end());
        QCOMPARE(rowsSelected, selected);
        QCOMPARE(selectionSpy.count(), changes);
    }

    void selectionFlagsMatchQt() {
        // These values equal Qt's own QItemSelectionModel flags (ClearAndSelect is Clear 1 plus
        // Select 2), so either kind can be passed where the other is expected.
        QCOMPARE(int(Base::NotifySelectionModel::NoUpdate), 0);
        QCOMPARE(int(Base::NotifySelectionModel::Select), 2);
        QCOMPARE(int(Base::NotifySelectionModel::Toggle), 8);
        QCOMPARE(int(Base::NotifySelectionModel::ClearAndSelect), 3);
    }
};

// Qt Quick needs the GUI application, offscreen in the tests.
QTEST_MAIN(NotifyListModelTest)
#include "notify_list_model_test.moc"
