// Runs on a private session bus, where a stand-in desktop portal answers.

#include "gui/linux/mac_dock.h"

#include <QSignalSpy>
#include <QtTest>

#include "portal_stand_in.h"

using Gui::OSX::MacDock;

class MacDockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_portal.start(); }

    void isDockBlack_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("black");

        // Only the value 1 reads as black; it is accepted nested or wrapped once, but not as text,
        // and a missing setting or a missing portal reads as not black.
        QTest::newRow("no preference") << true << portal::nested(0u) << false;
        QTest::newRow("prefer dark") << true << portal::nested(1u) << true;
        QTest::newRow("prefer light") << true << portal::nested(2u) << false;
        QTest::newRow("prefer dark, wrapped once") << true << QVariant(1u) << true;
        QTest::newRow("a text instead of a number") << true << QVariant("1") << false;
        QTest::newRow("setting not found") << true << QVariant() << false;
        QTest::newRow("no portal") << false << portal::nested(1u) << false;
    }

    void isDockBlack() {
        QFETCH(bool, present);
        QFETCH(QVariant, answer);
        QFETCH(bool, black);

        // Cleared first so that a row with no answer leaves the setting unset instead of keeping
        // the previous row's answer.
        m_portal.settings().clearAnswers();
        if (answer.isValid())
            m_portal.settings().setAnswer("org.freedesktop.appearance", "color-scheme", answer);
        m_portal.setPresent(present);
        QCOMPARE(MacDock::isDockBlack(), black);
    }

    void oneSubscriptionPerProcess() {
        m_portal.setPresent(true);
        auto first = std::make_unique<MacDock>();
        MacDock second;
        QSignalSpy firstSpy(first.get(), &MacDock::dockColorChanged);
        QSignalSpy secondSpy(&second, &MacDock::dockColorChanged);

        // One signal for two changed keys shows the other key is ignored; only the first dock
        // object receives it.
        emitSettings();
        QCOMPARE(firstSpy.size(), 1);
        QCOMPARE(secondSpy.size(), 0);

        // Once the subscriber is gone, the next dock object subscribes again.
        first.reset();
        MacDock third;
        QSignalSpy thirdSpy(&third, &MacDock::dockColorChanged);
        emitSettings();
        QCOMPARE(thirdSpy.size(), 1);
        QCOMPARE(secondSpy.size(), 0);
    }

    // Showing and hiding the icon only has to return; instance() gives the same non-null object on
    // each call and emits its own dockColorChanged.
    void iconAndInstance() {
        MacDock::showIcon();
        MacDock::hideIcon();
        QVERIFY(MacDock::instance());
        QCOMPARE(MacDock::instance(), MacDock::instance());
        QSignalSpy spy(MacDock::instance(), &MacDock::dockColorChanged);
        MacDock::instance()->emitDockColorChanged();
        QCOMPARE(spy.size(), 1);
    }

private:
    // The portal's SettingChanged for the colour scheme and for another key.
    void emitSettings() {
        m_portal.emitChanges("org.freedesktop.appearance",
                             {{"color-scheme", portal::nested(1u)}, {"accent-color", portal::nested(1u)}});
    }

    // Started once in initTestCase and shared by every test.
    portal::StandIn m_portal;
};

QTEST_GUILESS_MAIN(MacDockTest)
#include "mac_dock_test.moc"
