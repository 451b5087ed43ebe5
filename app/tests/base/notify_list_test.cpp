/*
 * Tests a list of reference-counted QObject items that announces every real change twice: once
 * before it and once after it. Each announcement carries a record of the action, the new index and
 * items, and the old index and items. Letters hands out one shared item per letter, so lists and
 * records read as words. Recorder listens to both signals and keeps the phase, the described
 * record, the sender and the list's content at that moment. The data-driven test runs one textual
 * operation through apply and checks the result and both announcements; the other tests cover
 * erase's return value, item lifetime, queued delivery, indexOf, reads and the default record.
 */
#include "base/notify_list.h"

#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QtTest>

#include "support/patience.h"
#include "test_objects.h"

using Base::ListChangedSignalArgs;
using Base::NotifyList;

namespace {

// Items named by one letter, so that a list reads as a word.
class Letters {
public:
    // The first request for a letter creates and names the item; later requests return that same
    // item. So "abab" holds two items, each twice, which the indexOf rows rely on.
    NotifyList::Item item(QChar letter) {
        if (!m_items.contains(letter)) {
            NotifyList::Item made(new QObject);
            made->setObjectName(QString(letter));
            m_items.insert(letter, made);
        }
        return m_items.value(letter);
    }
    // Items follow the order of the word. An empty word gives an empty list, which is how a bare
    // "appendAll" passes no items.
    NotifyList::Items items(const QString& word) {
        NotifyList::Items result;
        for (QChar letter : word)
            result << item(letter);
        return result;
    }

private:
    QHash<QChar, NotifyList::Item> m_items;
};

// A null item shows as "_", so a record that carries a null stays visible in the comparison.
QString word(const NotifyList::Items& items) {
    QString result;
    for (const auto& item : items)
        result += item ? item->objectName() : QStringLiteral("_");
    return result;
}

// Reads through count() and at(), so an empty list gives "", matching the empty initial and result
// columns.
QString word(const NotifyList& list) {
    QString result;
    for (int i = 0; i < list.count(); ++i)
        result += list.at(i)->objectName();
    return result;
}

// "Add 0 [ab] -1 []": action, index, items, oldIndex, oldItems.
QString describe(const ListChangedSignalArgs& args) {
    // Indexed by the action's integer value, so the names must stay in the enumeration's order;
    // defaultRecordNamesNoChange checks that None is 0.
    static const char* const names[] = {"None", "Add", "Replace", "Remove", "Move", "Swap", "Clear"};
    // For example, replacing b at 1 with d gives "Replace 1 [d] 1 [b]".
    return QStringLiteral("%1 %2 [%3] %4 [%5]")
        .arg(QLatin1String(names[args.action()]))
        .arg(args.index())
        .arg(word(args.items()))
        .arg(args.oldIndex())
        .arg(word(args.oldItems()));
}

// What each announcement carried and what the list looked like while it was made.
struct Announcement {
    // "before" or "after", depending on which signal produced the entry.
    QString phase;
    QString record;
    // Taken from the record, not from QObject::sender(), and compared with the list's address.
    QObject* sender;
    // Read from the list while the signal is being emitted, so it shows the content before or
    // after the change.
    QString content;
};

class Recorder {
public:
    // The list is the context object and lives in the same thread, so both lambdas run directly
    // inside the emission.
    explicit Recorder(NotifyList& list) {
        QObject::connect(&list, &NotifyList::listAboutToBeChanged, &list,
                         [this, &list](ListChangedSignalArgs args) { record("before", args, list); });
        QObject::connect(&list, &NotifyList::listChanged, &list,
                         [this, &list](ListChangedSignalArgs args) { record("after", args, list); });
    }
    QList<Announcement> announcements;

private:
    void record(const char* phase, const ListChangedSignalArgs& args, const NotifyList& list) {
        announcements << Announcement{QLatin1String(phase), describe(args), args.sender(), word(list)};
    }
};

// Runs "append d", "appendAll cd", "prepend d", "prependAll ab", "insert 1 d",
// "replace 1 d", "remove 1", "erase 1", "move 0 2", "swap 0 2" or "clear".
void apply(NotifyList& list, Letters& letters, const QString& operation) {
    // "move 0 2" splits into three parts; a bare "appendAll" gives one.
    const QStringList parts = operation.split(QLatin1Char(' '));
    const QString& name = parts.at(0);
    // The letter operand is always the last part, so "append d" and "insert 1 d" both read "d".
    const QString last = parts.value(parts.count() - 1);
    if (name == "append")
        list.append(letters.item(last.at(0)));
    else if (name == "appendAll")
        list.append(letters.items(parts.value(1)));
    else if (name == "prepend")
        list.prepend(letters.item(last.at(0)));
    else if (name == "prependAll")
        list.prepend(letters.items(parts.value(1)));
    else if (name == "insert")
        list.insert(parts.at(1).toInt(), letters.item(last.at(0)));
    else if (name == "replace")
        list.replace(parts.at(1).toInt(), letters.item(last.at(0)));
    else if (name == "remove")
        list.remove(parts.at(1).toInt());
    else if (name == "erase")
        list.erase(list.begin() + parts.at(1).toInt());
    else if (name == "move")
        list.move(parts.at(1).toInt(), parts.at(2).toInt());
    else if (name == "swap")
        list.swap(parts.at(1).toInt(), parts.at(2).toInt());
    else if (name == "clear")
        list.clear();
    else
        QFAIL(qPrintable("unknown operation " + operation));
}

}  // namespace

class NotifyListTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { basetest::registerMetaTypes(); }

    // Each row gives the starting word, the operation, the word expected afterwards and the record
    // in describe's format.
    void changes_data() {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("result");
        // Empty when nothing changes and nothing is announced.
        QTest::addColumn<QString>("record");

        // Add records carry the new items at their index, with oldIndex -1 and no old items.
        QTest::newRow("append to empty") << "" << "append d" << "d" << "Add 0 [d] -1 []";
        QTest::newRow("append items") << "ab" << "appendAll cd" << "abcd" << "Add 2 [cd] -1 []";
        QTest::newRow("append no items") << "ab" << "appendAll" << "ab" << "";
        QTest::newRow("prepend") << "ab" << "prepend d" << "dab" << "Add 0 [d] -1 []";
        QTest::newRow("prepend items") << "x" << "prependAll ab" << "abx" << "Add 0 [ab] -1 []";
        QTest::newRow("prepend no items") << "x" << "prependAll" << "x" << "";
        QTest::newRow("insert") << "abc" << "insert 1 d" << "adbc" << "Add 1 [d] -1 []";
        QTest::newRow("insert at end") << "abc" << "insert 3 d" << "abcd" << "Add 3 [d] -1 []";
        QTest::newRow("replace") << "abc" << "replace 1 d" << "adc" << "Replace 1 [d] 1 [b]";
        // Remove records are the mirror image: index -1 and the removed items at oldIndex.
        QTest::newRow("remove") << "abc" << "remove 1" << "ac" << "Remove -1 [] 1 [b]";
        QTest::newRow("erase") << "abc" << "erase 2" << "ab" << "Remove -1 [] 2 [c]";
        QTest::newRow("erase at end") << "abc" << "erase 3" << "abc" << "";
        // Moving a from 0 to 2 turns "abc" into "bca"; both item lists carry the moved item.
        QTest::newRow("move forward") << "abc" << "move 0 2" << "bca" << "Move 2 [a] 0 [a]";
        QTest::newRow("move back") << "abc" << "move 2 0" << "cab" << "Move 0 [c] 2 [c]";
        QTest::newRow("move to same") << "abc" << "move 1 1" << "abc" << "";
        // Out-of-range or identical positions are refused silently, with no announcement.
        QTest::newRow("move from negative") << "abc" << "move -1 1" << "abc" << "";
        QTest::newRow("move to count") << "abc" << "move 0 3" << "abc" << "";
        // After the swap, index 2 carries a, which now sits there, and oldIndex 0 carries c, which
        // now sits at 0.
        QTest::newRow("swap") << "abc" << "swap 0 2" << "cba" << "Swap 2 [a] 0 [c]";
        QTest::newRow("swap with itself") << "abc" << "swap 1 1" << "abc" << "";
        // Clear carries every old item, with both indices -1; clearing an empty list announces
        // nothing.
        QTest::newRow("clear") << "ab" << "clear" << "" << "Clear -1 [] -1 [ab]";
        QTest::newRow("clear empty") << "" << "clear" << "" << "";
    }

    // Both announcements carry the same record; the first sees the old content, the second the new.
    void changes() {
        QFETCH(QString, initial);
        QFETCH(QString, operation);
        QFETCH(QString, result);
        QFETCH(QString, record);

        Letters letters;
        NotifyList list;
        for (QChar letter : initial)
            list.append(letters.item(letter));
        // Attached after the list is filled, so the setup appends are not recorded.
        Recorder recorder(list);

        apply(list, letters, operation);

        QCOMPARE(word(list), result);
        // An empty record marks an operation that must change nothing and announce nothing.
        if (record.isEmpty()) {
            QCOMPARE(recorder.announcements.count(), 0);
            return;
        }
        QCOMPARE(recorder.announcements.count(), 2);
        const Announcement before = recorder.announcements.at(0);
        const Announcement after = recorder.announcements.at(1);
        QCOMPARE(before.phase, QStringLiteral("before"));
        QCOMPARE(before.record, record);
        // The first announcement seeing the initial content proves it is emitted before the change
        // is made.
        QCOMPARE(before.content, initial);
        QCOMPARE(before.sender, &list);
        QCOMPARE(after.phase, QStringLiteral("after"));
        QCOMPARE(after.record, record);
        QCOMPARE(after.content, result);
        QCOMPARE(after.sender, &list);
    }

    void eraseReturnsTheFollowingItem() {
        Letters letters;
        NotifyList list;
        list.append(letters.items("abc"));

        // erase returns the iterator that now points at the item after the removed one.
        NotifyList::iterator next = list.erase(list.begin() + 1);

        QCOMPARE((*next)->objectName(), QStringLiteral("c"));
        QVERIFY(list.erase(list.end()) == list.end());
    }

    // A receiver of the clear can still use the items, and they go with the last record.
    void removedItemsLiveAsLongAsTheRecord() {
        NotifyList list;
        // QPointer becomes null when its object is deleted, which shows when the list's items
        // release them.
        QPointer<QObject> a(new QObject);
        QPointer<QObject> b(new QObject);
        list.append(NotifyList::Items() << NotifyList::Item(a.data()) << NotifyList::Item(b.data()));
        QList<ListChangedSignalArgs> kept;
        connect(&list, &NotifyList::listChanged, this, [&](ListChangedSignalArgs args) {
            QCOMPARE(args.oldItems().count(), 2);
            QVERIFY(!args.oldItems().at(0).isNull());
            // Copying the record keeps the removed items alive after the list has dropped them.
            kept << args;
        });

        list.clear();
        // Both items survive the clear because the record kept in kept still references them.
        QVERIFY(a && b);
        kept.clear();
        // Dropping the last record deletes both items.
        QVERIFY(!a && !b);
    }

    // A queued receiver gets its own copy, whose sender reads null once the list is gone.
    void queuedRecordOutlivesTheList() {
        // Allocated on the heap so it can be deleted before the queued call is delivered.
        auto list = new NotifyList;
        QObject receiver;
        QList<ListChangedSignalArgs> received;
        connect(list, &NotifyList::listChanged, &receiver,
                [&](ListChangedSignalArgs args) { received << args; }, Qt::QueuedConnection);
        NotifyList::Item item(new QObject);
        item->setObjectName("a");
        list->append(item);
        // Drops the local reference, so only the list and the queued record hold the item.
        item.reset();
        delete list;

        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, qmtest::kPatienceMs);
        // Once the list is deleted the record's sender reads null, so the record does not keep the
        // list alive.
        QCOMPARE(received.at(0).sender(), nullptr);
        QCOMPARE(describe(received.at(0)), QStringLiteral("Add 0 [a] -1 []"));
    }

    // indexOf searches from the given position and gives -1 when that position is at or past the
    // count.
    void indexOf_data() {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("expected");

        // Over "abab".
        QTest::newRow("first of two") << QChar('b') << 0 << 1;
        QTest::newRow("from its position") << QChar('b') << 1 << 1;
        QTest::newRow("second of two") << QChar('b') << 2 << 3;
        QTest::newRow("from count") << QChar('a') << 4 << -1;
        QTest::newRow("beyond count") << QChar('a') << 9 << -1;
        QTest::newRow("absent") << QChar('z') << 0 << -1;
    }

    void indexOf() {
        QFETCH(QChar, letter);
        QFETCH(int, from);
        QFETCH(int, expected);
        Letters letters;
        NotifyList list;
        list.append(letters.items("abab"));
        const NotifyList::Item item = letters.item(letter);

        // The raw-pointer and item overloads must agree.
        QCOMPARE(list.indexOf(item.data(), from), expected);
        QCOMPARE(list.indexOf(item, from), expected);
    }

    void reading() {
        Letters letters;
        NotifyList list;
        QVERIFY(list.isEmpty());
        list.append(letters.items("ab"));
        Recorder recorder(list);

        QCOMPARE(list.count(), 2);
        QVERIFY(!list.isEmpty());
        QCOMPARE(list.at(1), letters.item('b'));
        // Out-of-range reads return a null item rather than failing.
        QVERIFY(list.at(-1).isNull());
        QVERIFY(list.at(2).isNull());
        // Direct access changes the list without a word.
        list[0] = letters.item('c');
        QCOMPARE(word(list), QStringLiteral("cb"));
        QCOMPARE(recorder.announcements.count(), 0);
    }

    void defaultRecordNamesNoChange() {
        const ListChangedSignalArgs args;
        // 0 is None, the first entry in describe's names.
        QCOMPARE(int(args.action()), 0);
        QCOMPARE(args.index(), -1);
        QCOMPARE(args.oldIndex(), -1);
        QVERIFY(args.items().isEmpty());
        QVERIFY(args.oldItems().isEmpty());
        QCOMPARE(args.sender(), nullptr);
    }
};

QTEST_GUILESS_MAIN(NotifyListTest)
#include "notify_list_test.moc"
