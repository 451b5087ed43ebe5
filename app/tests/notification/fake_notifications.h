/*
 * Fakes the desktop notification service for tests. The adaptor holds the slots; FakeNotifications
 * gives it a thread of its own and a separately named session-bus connection, and exports its
 * slots at the standard object path. A test must call own() to claim the well-known name before
 * any client can reach the adaptor, and can call release() to drop the name again. Calls arrive on
 * the adaptor's thread while the test reads calls() from its own, so the list is guarded by a
 * mutex and the markup flag is atomic.
 */
#pragma once
// A stand-in for the desktop's notification service on the session bus,
// answering from a thread and a connection of its own; it records every
// Notify call and answers with ids 1, 2, 3...

#include <atomic>
#include <memory>
#include <mutex>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

namespace notificationtest {

// One recorded Notify request. Only the names of the hints are kept, apart from the decoded image
// and the sound name.
struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList hintNames;
    QImage image;  // from the "image-data" hint
    QString soundName;
    int expireTimeout = 0;
};

class FakeNotificationsAdaptor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Atomic because the test thread writes it through setBodyMarkup while GetCapabilities reads
    // it on the adaptor's thread.
    std::atomic<bool> bodyMarkup{false};

    // Returns a copy taken under the lock, so the caller can keep it while later calls arrive.
    QList<NotifyCall> calls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout) {
        Q_UNUSED(actions)
        NotifyCall call{appName, replacesId, appIcon, summary, body, hints.keys(), {}, {}, expireTimeout};
        call.soundName = hints.value("sound-name").toString();
        if (hints.contains("image-data"))
            call.image = decodeImage(hints.value("image-data").value<QDBusArgument>());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls << call;
        // The id is the list size after appending, so the first call gets 1 and the third gets 3.
        // A replacesId is only recorded and does not reuse an id.
        return uint(m_calls.size());
    }

    QStringList GetCapabilities() {
        QStringList capabilities{"body", "sound"};
        // "body-markup" is advertised only after setBodyMarkup(true), which lets a test choose
        // between a plain-text server and a markup server.
        if (bodyMarkup)
            capabilities << "body-markup";
        return capabilities;
    }

private:
    // Reads the image-data structure in the order width, height, stride, alpha, bits, channels,
    // data. It returns a null image unless each sample has 8 bits, the channel count matches alpha
    // (4 with it, 3 without), and the data covers stride × height. For example, a 2×2 RGB image
    // with stride 6 needs at least 12 bytes.
    static QImage decodeImage(const QDBusArgument& argument) {
        int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
        bool alpha = false;
        QByteArray data;
        argument.beginStructure();
        argument >> width >> height >> stride >> alpha >> bits >> channels >> data;
        argument.endStructure();
        if (bits != 8 || channels != (alpha ? 4 : 3) || data.size() < stride * height)
            return {};
        // The QImage only wraps the local byte array, which dies on return; copy() gives the
        // result its own pixels.
        return QImage(reinterpret_cast<const uchar*>(data.constData()), width, height, stride,
                      alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888)
            .copy();
    }

    std::mutex m_mutex;
    QList<NotifyCall> m_calls;
};

class FakeNotifications {
public:
    // A private connection name keeps the fake's registrations apart from the default session
    // connection that the code under test uses, so its calls really travel over the bus.
    FakeNotifications() {
        m_thread.start();
        m_adaptor.moveToThread(&m_thread);
        m_connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-notifications"));
        m_connection->registerObject("/org/freedesktop/Notifications", &m_adaptor, QDBusConnection::ExportAllSlots);
    }
    // Teardown runs in reverse: drop the name, unregister the object, close the connection, and
    // only then stop the thread the adaptor lives on.
    ~FakeNotifications() {
        m_connection->unregisterService(service());
        m_connection->unregisterObject("/org/freedesktop/Notifications");
        m_connection.reset();
        QDBusConnection::disconnectFromBus("fake-notifications");
        m_thread.quit();
        m_thread.wait();
    }

    static QString service() { return "org.freedesktop.Notifications"; }
    // Fails if the bus is unreachable or the name cannot be registered on this connection.
    bool own() { return m_connection->isConnected() && m_connection->registerService(service()); }
    void release() { m_connection->unregisterService(service()); }
    QList<NotifyCall> calls() { return m_adaptor.calls(); }
    // Whether the service says it reads markup in the body.
    void setBodyMarkup(bool markup) { m_adaptor.bodyMarkup = markup; }

private:
    QThread m_thread;
    FakeNotificationsAdaptor m_adaptor;
    std::unique_ptr<QDBusConnection> m_connection;
};

}  // namespace notificationtest
