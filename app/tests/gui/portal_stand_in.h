#pragma once
// A stand-in desktop portal for tests on a private session bus: its settings
// answer from a thread of its own, on a connection of its own, so that the code
// under test may block on them; it sends SettingChanged on demand.
//
// QtDBus holds back the signals of a session bus made on the main thread until
// that thread's event loop first runs, and then dispatches newly arrived
// signals before the held-back ones. A portal name change held back that way
// would be applied after the portal's SettingChanged, which QtDBus then drops
// as sent by a stranger: start() starts delivery, and proves it running, first.

#include <memory>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QMutex>
#include <QPair>
#include <QThread>
#include <QtTest>

namespace portal {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

// A value as the portal's Read wraps it: in a second variant.
inline QVariant nested(const QVariant& value) {
    return QVariant::fromValue(QDBusVariant(value));
}

// The exported settings; set from the test's thread, read on the portal's.
class Settings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Read answers `answer` in a variant; a setting without one is not found.
    void setAnswer(const QString& nameSpace, const QString& key, const QVariant& answer) {
        QMutexLocker lock(&m_mutex);
        m_answers.insert({nameSpace, key}, answer);
    }

    void clearAnswers() {
        QMutexLocker lock(&m_mutex);
        m_answers.clear();
    }

    // A hung portal takes every Read and never answers it.
    void setHung(bool hung) {
        QMutexLocker lock(&m_mutex);
        m_hung = hung;
    }

public slots:
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        QMutexLocker lock(&m_mutex);
        if (m_hung) {
            setDelayedReply(true);
            return {};
        }
        const auto answer = m_answers.constFind({nameSpace, key});
        if (answer == m_answers.constEnd()) {
            sendErrorReply("org.freedesktop.portal.Error.NotFound", "Requested setting not found");
            return {};
        }
        return QDBusVariant(*answer);
    }

private:
    QMutex m_mutex;
    QHash<QPair<QString, QString>, QVariant> m_answers;
    bool m_hung = false;
};

// The portal on its own connection, and a watcher of its SettingChanged on the
// test's session bus, subscribed before any object under test.
class StandIn : public QObject {
    Q_OBJECT

public:
    ~StandIn() override {
        if (!m_connection)
            return;
        m_connection->unregisterObject(kPath);
        m_connection.reset();
        QDBusConnection::disconnectFromBus(kConnectionName);
        m_thread.quit();
        m_thread.wait();
    }

    Settings& settings() { return m_settings; }

    void start() {
        m_thread.start();
        m_settings.moveToThread(&m_thread);
        m_connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName));
        QVERIFY(m_connection->isConnected());
        QVERIFY(m_connection->registerObject(kPath, &m_settings, QDBusConnection::ExportAllSlots));
        QVERIFY(QDBusConnection::sessionBus().connect(kService, kPath, kInterface, "SettingChanged", this,
                                                      SLOT(onSettingChanged(QString, QString, QDBusVariant))));
        startDelivery();
    }

    // Owns the portal's name, or gives it up.
    void setPresent(bool present) {
        if (present)
            QVERIFY(m_connection->registerService(kService));
        else
            m_connection->unregisterService(kService);
    }

    // Sends SettingChanged for each key and value in turn and waits until the
    // watcher has the last: objects subscribed after it, on the same
    // connection, have handled every earlier one by then.
    void emitChanges(const QString& nameSpace, const QList<QPair<QString, QVariant>>& changes) {
        const int expected = m_changes + changes.size();
        for (const auto& change : changes) {
            QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, "SettingChanged");
            signal << nameSpace << change.first << QVariant::fromValue(QDBusVariant(change.second));
            QVERIFY(m_connection->send(signal));
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_changes, expected, 60000);
    }

private slots:
    void onSettingChanged(const QString&, const QString&, const QDBusVariant&) { ++m_changes; }
    void onProbe() { ++m_probes; }

private:
    static constexpr const char* kConnectionName = "stand-in-portal";
    static constexpr const char* kProbeInterface = "org.quillmark.test.Probe";

    // The probe is matched by no sender name, so it arrives whatever QtDBus
    // believes the portal's owner to be.
    void startDelivery() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.connect(QString(), kPath, kProbeInterface, "Probe", this, SLOT(onProbe())));
        // QtDBus sends AddMatch without awaiting it; the bus answers a later
        // call on the same connection only after applying the rule.
        QVERIFY(bus.interface()->isServiceRegistered(bus.baseService()).value());
        QVERIFY(m_connection->send(QDBusMessage::createSignal(kPath, kProbeInterface, "Probe")));
        QTRY_COMPARE_WITH_TIMEOUT(m_probes, 1, 60000);
    }

    QThread m_thread;
    Settings m_settings;
    std::unique_ptr<QDBusConnection> m_connection;
    int m_changes = 0;
    int m_probes = 0;
};

}  // namespace portal
