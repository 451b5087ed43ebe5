/*
 * Tests Base::Action with Qt Test. Data-driven rows check that setEnabled updates isEnabled and
 * the "enabled" property in every case, and emits enabledChanged only when the value really
 * changes. Other rows check that trigger runs a stored callback before triggered is emitted, and
 * that a disabled action does neither.
 */
#include "base/action.h"

#include <QSignalSpy>
#include <QtTest>

using Base::Action;

class ActionTest : public QObject {
    Q_OBJECT

private slots:
    void setEnabled_data() {
        QTest::addColumn<bool>("initial");
        QTest::addColumn<bool>("value");
        QTest::addColumn<int>("emitted");

        QTest::newRow("disable") << true << false << 1;
        QTest::newRow("enable") << false << true << 1;
        QTest::newRow("enabled again") << true << true << 0;
        QTest::newRow("disabled again") << false << false << 0;
    }

    void setEnabled() {
        QFETCH(bool, initial);
        QFETCH(bool, value);
        QFETCH(int, emitted);
        Action action;
        // A new action starts enabled, so the "enabled again" row sets true on an action that is
        // already true and expects no signal.
        QVERIFY(action.isEnabled());
        action.setEnabled(initial);
        // The spy is made after the first setEnabled, so it counts only the change under test.
        QSignalSpy changed(&action, &Action::enabledChanged);

        action.setEnabled(value);

        QCOMPARE(action.isEnabled(), value);
        QCOMPARE(changed.count(), emitted);
        // Reading the value through the meta-object also checks that "enabled" is exposed as a
        // property.
        QCOMPARE(action.property("enabled").toBool(), value);
    }

    void trigger_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("withCallback");
        QTest::addColumn<QStringList>("happened");

        QTest::newRow("enabled, callback") << true << true << QStringList{"callback", "triggered"};
        QTest::newRow("enabled, no callback") << true << false << QStringList{"triggered"};
        QTest::newRow("disabled") << false << true << QStringList();
    }

    // The callback runs before triggered() is announced; a disabled action does nothing.
    void trigger() {
        QFETCH(bool, enabled);
        QFETCH(bool, withCallback);
        QFETCH(QStringList, happened);
        QStringList log;
        Action action;
        if (withCallback)
            action.setCallback([&log] { log << "callback"; });
        action.setEnabled(enabled);
        connect(&action, &Action::triggered, this, [&log] { log << "triggered"; });

        // Calling by name also checks that trigger is reachable through the meta-object, as a slot
        // or invokable method.
        QVERIFY(QMetaObject::invokeMethod(&action, "trigger"));

        QCOMPARE(log, happened);
    }

    void callbackGivenAtConstruction() {
        int calls = 0;
        Action action([&calls] { ++calls; });
        action.trigger();
        QCOMPARE(calls, 1);
    }
};

QTEST_GUILESS_MAIN(ActionTest)
#include "action_test.moc"
