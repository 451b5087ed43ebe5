// Runs on a private session bus, where a stand-in desktop portal answers from
// a thread of its own, on a connection of its own.
//
// QtDBus holds back the signals of a session bus made on the main thread until
// that thread's event loop first runs, and then dispatches newly arrived
// signals before the held-back ones. A portal name change held back that way
// would be applied after the portal's SettingChanged, which QtDBus then drops
// as sent by a stranger: delivery is started, and proved running, first.

#include "gui/linux/mac_dock.h"

#include <atomic>
#include <memory>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using Gui::OSX::MacDock;

namespace {

const QString kService = "org.freedesktop.portal.Desktop";
const QString kPath = "/org/freedesktop/portal/desktop";
const QString kInterface = "org.freedesktop.portal.Settings";
const QString kProbeInterface = "org.quillmark.test.Probe";

// What the portal answers for the colour scheme.
enum class Answer { Nested, Plain, Text, NotFound };

class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    std::atomic<int> answer{int(Answer::Nested)};
    std::atomic<uint> value{0};

public slots:
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        if (nameSpace != "org.freedesktop.appearance" || key != "color-scheme" ||
            Answer(answer.load()) == Answer::NotFound) {
            sendErrorReply("org.freedesktop.portal.Error.NotFound", "Requested setting not found");
            return {};
        }
        switch (Answer(answer.load())) {
        case Answer::Nested: return QDBusVariant(QVariant::fromValue(QDBusVariant(value.load())));
        case Answer::Plain: return QDBusVariant(value.load());
        default: return QDBusVariant(QString::number(value.load()));
        }
    }
};

// Counts every SettingChanged the test's own connection sees, whatever its key,
// and the probes that show its delivery runs.
class SettingWatcher : public QObject {
    Q_OBJECT

public:
    int count = 0;
    int probes = 0;

public slots:
    void onSettingChanged(const QString&, const QString&, const QDBusVariant&) { ++count; }
    void onProbe() { ++probes; }
};

}  // namespace

class MacDockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_thread.start();
        m_portal.moveToThread(&m_thread);
        m_connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-portal"));
        QVERIFY(m_connection->isConnected());
        QVERIFY(m_connection->registerObject(kPath, &m_portal, QDBusConnection::ExportAllSlots));
        QVERIFY(QDBusConnection::sessionBus().connect(kService, kPath, kInterface, "SettingChanged", &m_watcher,
                                                      SLOT(onSettingChanged(QString, QString, QDBusVariant))));
        startDelivery();
    }

    void cleanupTestCase() {
        m_connection->unregisterObject(kPath);
        m_connection.reset();
        QDBusConnection::disconnectFromBus("fake-portal");
        m_thread.quit();
        m_thread.wait();
    }

    void isDockBlack_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("answer");
        QTest::addColumn<uint>("value");
        QTest::addColumn<bool>("black");

        QTest::newRow("no preference") << true << int(Answer::Nested) << 0u << false;
        QTest::newRow("prefer dark") << true << int(Answer::Nested) << 1u << true;
        QTest::newRow("prefer light") << true << int(Answer::Nested) << 2u << false;
        QTest::newRow("prefer dark, wrapped once") << true << int(Answer::Plain) << 1u << true;
        QTest::newRow("a text instead of a number") << true << int(Answer::Text) << 1u << false;
        QTest::newRow("setting not found") << true << int(Answer::NotFound) << 1u << false;
        QTest::newRow("no portal") << false << int(Answer::Nested) << 1u << false;
    }

    void isDockBlack() {
        QFETCH(bool, present);
        QFETCH(int, answer);
        QFETCH(uint, value);
        QFETCH(bool, black);

        m_portal.answer = answer;
        m_portal.value = value;
        if (present)
            QVERIFY(m_connection->registerService(kService));
        else
            m_connection->unregisterService(kService);
        QCOMPARE(MacDock::isDockBlack(), black);
    }

    void oneSubscriptionPerProcess() {
        QVERIFY(m_connection->registerService(kService));
        auto first = std::make_unique<MacDock>();
        MacDock second;
        QSignalSpy firstSpy(first.get(), &MacDock::dockColorChanged);
        QSignalSpy secondSpy(&second, &MacDock::dockColorChanged);

        emitSettings({"color-scheme", "accent-color"});
        QCOMPARE(firstSpy.size(), 1);
        QCOMPARE(secondSpy.size(), 0);

        // Once the subscriber is gone, the next dock object subscribes again.
        first.reset();
        MacDock third;
        QSignalSpy thirdSpy(&third, &MacDock::dockColorChanged);
        emitSettings({"color-scheme", "accent-color"});
        QCOMPARE(thirdSpy.size(), 1);
        QCOMPARE(secondSpy.size(), 0);
    }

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
    // The probe is matched by no sender name, so it arrives whatever QtDBus
    // believes the portal's owner to be.
    void startDelivery() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.connect(QString(), kPath, kProbeInterface, "Probe", &m_watcher, SLOT(onProbe())));
        // QtDBus sends AddMatch without awaiting it; the bus answers a later
        // call on the same connection only after applying the rule.
        QVERIFY(bus.interface()->isServiceRegistered(bus.baseService()).value());
        QVERIFY(m_connection->send(QDBusMessage::createSignal(kPath, kProbeInterface, "Probe")));
        QTRY_COMPARE_WITH_TIMEOUT(m_watcher.probes, 1, 60000);
    }

    // Sends the portal's SettingChanged for each key in turn and waits until the
    // test's own watcher has the last: the dock objects, on the same connection,
    // have handled every earlier one by then.
    void emitSettings(const QStringList& keys) {
        const int expected = m_watcher.count + keys.size();
        for (const QString& key : keys) {
            QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, "SettingChanged");
            signal << QStringLiteral("org.freedesktop.appearance") << key
                   << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u))));
            QVERIFY(m_connection->send(signal));
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_watcher.count, expected, 60000);
    }

    QThread m_thread;
    FakePortal m_portal;
    SettingWatcher m_watcher;
    std::unique_ptr<QDBusConnection> m_connection;
};

QTEST_GUILESS_MAIN(MacDockTest)
#include "mac_dock_test.moc"
