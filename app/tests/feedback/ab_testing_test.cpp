/*
 * Checks that ABTesting splits the ids 0 to 2147483647 into equal buckets, one per group of an
 * experiment, and that the id drawn on a first start is kept in the settings and read back by
 * init(-1). init sets the id and addExperiment registers a name with its group names; group and
 * groupName then look the experiment up by name, by experiment object or through a meta-object
 * call. The tests call static functions and so share their state; each sets its own id and
 * experiments before checking.
 */
#include "feedback/ab_testing.h"

#include <QSettings>
#include <QtTest>

#include "feedback/ab_experiment.h"
#include "private_settings.h"

using Feedback::ABTesting;

namespace {

// Settings key under which the drawn id is stored; the tests read and write it directly to check
// what ABTesting keeps.
const char idKey[] = "AB Tesing/id";

// An experiment that only supplies a name; groupName given this object must find the experiment
// registered under that name.
class NamedExperiment : public Feedback::ABExperiment {
public:
    QString name() const override { return QStringLiteral("button colour"); }
};

// Group names "group 0" up to "group count-1", so a row can check the name against the expected
// index.
QStringList groups(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("group %1").arg(i);
    return names;
}

}  // namespace

class ABTestingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_settings.use("ABTestingTest"));
    }

    void firstStartDrawsAndStoresTheNumber() {
        // Holds only because this test runs before storedNumberIsRead, which writes the key.
        QVERIFY(!QSettings().contains(idKey));
        ABTesting::init(-1);
        const QVariant stored = QSettings().value(idKey);
        QVERIFY(stored.isValid());
        bool ok = false;
        const qulonglong number = stored.toULongLong(&ok);
        QVERIFY(ok);
        QVERIFY(number <= 2147483647u);

        // The next start reads the same number back, whatever is in memory.
        ABTesting::addExperiment("halves", {"low", "high"});
        const QString expected = number < 1073741823u ? "low" : "high";
        // An id from the other half makes the in-memory group differ, so the check after init(-1)
        // passes only if the stored number is used: for a stored 5, expected is "low" and
        // init(2147483647) gives "high".
        ABTesting::init(number < 1073741823u ? 2147483647 : 0);
        QVERIFY(ABTesting::groupName("halves") != expected);
        ABTesting::init(-1);
        QCOMPARE(ABTesting::groupName("halves"), expected);
        QCOMPARE(QSettings().value(idKey).toULongLong(), number);
    }

    void storedNumberIsRead_data() {
        QTest::addColumn<uint>("stored");
        QTest::addColumn<QString>("group");
        QTest::newRow("last of the low half") << 1073741822u << "low";
        QTest::newRow("first of the high half") << 1073741823u << "high";
        // Only a hand-edited file holds a number beyond the range: it counts as the highest.
        QTest::newRow("beyond the range") << 4294967295u << "high";
    }

    void storedNumberIsRead() {
        QFETCH(uint, stored);
        QFETCH(QString, group);
        QSettings().setValue(idKey, stored);
        ABTesting::addExperiment("halves", {"low", "high"});
        ABTesting::init(-1);
        QCOMPARE(ABTesting::groupName("halves"), group);
        QCOMPARE(QSettings().value(idKey).toUInt(), stored);
        // A number given by the caller is not stored.
        ABTesting::init(5);
        // 5 lies in the low half, so the group follows the caller's id while the stored number
        // stays unchanged.
        QCOMPARE(ABTesting::groupName("halves"), QStringLiteral("low"));
        QCOMPARE(QSettings().value(idKey).toUInt(), stored);
    }

    // The rows expect a bucket of 2147483647 divided by the count, with the index clamped to the
    // last group: for two groups the bucket is 1073741823, and 2147483647 / 1073741823 = 2 is
    // clamped to 1.
    void bucket_data() {
        QTest::addColumn<int>("groupCount");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("group");

        QTest::newRow("one group, lowest") << 1 << 0 << 0;
        QTest::newRow("one group, highest") << 1 << 2147483647 << 0;
        QTest::newRow("two, last of the first bucket") << 2 << 1073741822 << 0;
        QTest::newRow("two, first of the second bucket") << 2 << 1073741823 << 1;
        QTest::newRow("two, highest would be 2") << 2 << 2147483647 << 1;
        QTest::newRow("three, last of the first") << 3 << 715827881 << 0;
        QTest::newRow("three, second") << 3 << 715827882 << 1;
        QTest::newRow("three, just below the third") << 3 << 1431655763 << 1;
        QTest::newRow("three, third begins at twice the bucket") << 3 << 1431655764 << 2;
        QTest::newRow("three, highest") << 3 << 2147483647 << 2;
        // With seven groups the bucket is 306783378; 7 × 306783378 = 2147483646, so this id would
        // give index 7 and is clamped to 6.
        QTest::newRow("seven, above the last whole bucket") << 7 << 2147483646 << 6;
    }

    void bucket() {
        QFETCH(int, groupCount);
        QFETCH(int, id);
        QFETCH(int, group);
        ABTesting::init(id);
        ABTesting::addExperiment("colour", groups(groupCount));
        QCOMPARE(ABTesting::group("colour"), group);
        QCOMPARE(ABTesting::groupName("colour"), QStringLiteral("group %1").arg(group));
    }

    void registeringAgainChangesTheGroup() {
        // With two groups the bucket is 1073741823, giving "blue"; with four it is 536870911, and
        // 2000000000 / 536870911 gives 3, "black"; with one group only index 0 exists.
        ABTesting::init(2000000000);
        ABTesting::addExperiment("colour", {"red", "blue"});
        QCOMPARE(ABTesting::groupName("colour"), QStringLiteral("blue"));
        ABTesting::addExperiment("colour", {"red", "blue", "green", "black"});
        QCOMPARE(ABTesting::groupName("colour"), QStringLiteral("black"));
        ABTesting::addExperiment("colour", {"red"});
        QCOMPARE(ABTesting::groupName("colour"), QStringLiteral("red"));
    }

    // An experiment with no groups, one never added and one removed, even when it is removed
    // twice, all answer -1 and a null name.
    void noGroup() {
        ABTesting::addExperiment("empty", {});
        QCOMPARE(ABTesting::group("empty"), -1);
        QVERIFY(ABTesting::groupName("empty").isNull());
        QCOMPARE(ABTesting::group("never registered"), -1);
        ABTesting::addExperiment("gone", {"a"});
        ABTesting::removeExperiment("gone");
        ABTesting::removeExperiment("gone");
        QCOMPARE(ABTesting::group("gone"), -1);
        QVERIFY(ABTesting::groupName("gone").isNull());
    }

    void experimentObjectGoesByItsName() {
        ABTesting::init(0);
        ABTesting::addExperiment("button colour", {"red", "blue"});
        NamedExperiment experiment;
        QCOMPARE(ABTesting::groupName(&experiment), QStringLiteral("red"));
    }

    // invokeMethod by name succeeds only if addExperiment and group are known to the meta-object,
    // which is how QML reaches them.
    void invokableFromQml() {
        ABTesting::init(0);
        const QStringList names{"x", "y"};
        QVERIFY(QMetaObject::invokeMethod(ABTesting::instance(), "addExperiment", Q_ARG(QString, "q"),
                                          Q_ARG(QStringList, names)));
        // Starts at -2 so that a call leaving it untouched cannot pass as group 0.
        int group = -2;
        QVERIFY(QMetaObject::invokeMethod(ABTesting::instance(), "group", Q_RETURN_ARG(int, group), Q_ARG(QString, "q")));
        QCOMPARE(group, 0);
    }

private:
    PrivateSettings m_settings;
};

QTEST_GUILESS_MAIN(ABTestingTest)
#include "ab_testing_test.moc"
