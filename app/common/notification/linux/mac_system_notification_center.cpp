/*
 * Shows system notifications through the freedesktop notification service on the session bus.
 * deliver waits out an optional delay, and send then asks the service for its capabilities. When
 * they arrive, notify builds the hints and body and calls Notify. Every service call is
 * asynchronous, and its answer comes back through a pending-call watcher owned by the application
 * object. The id returned for each identifier is remembered, so a later notification with the same
 * identifier replaces the one on screen. isAvailable and watch let callers check for the service
 * and learn when its owner changes.
 */
#include "notification/linux/mac_system_notification_center.h"

#include <functional>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace Gui {
namespace OSX {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kApplicationName = QStringLiteral("Audrel");

// The service's id of the notification shown last under each identifier.
QHash<QString, uint>& shownIds() {
    // This is a function-local static, so the map exists from first use. Code here only inserts
    // into it and never removes entries.
    static QHash<QString, uint> ids;
    return ids;
}

// The "image-data" hint: (iiibiiay) width, height, row stride, alpha,
// bits per sample, channels, RGBA bytes.
QVariant imageData(const QPixmap& pixmap) {
    // The image is converted to RGBA8888 so its bytes match the hint's alpha flag, 8 bits per
    // sample and 4 channels. bytesPerLine gives the row stride, padding included.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument argument;
    argument.beginStructure();
    argument << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
    argument.endStructure();
    return QVariant::fromValue(argument);
}

// Calls `method` without waiting; `done` receives the answer on this thread.
void callService(const QString& method, const QVariantList& arguments,
                 std::function<void(const QDBusMessage&)> done) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    // The watcher belongs to the application object rather than to any caller, so the answer still
    // arrives after the caller returns.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), qApp);
    // done is captured by value so it outlives callService's frame, and the watcher frees itself
    // once done has run.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [done](QDBusPendingCallWatcher* finished) {
        done(finished->reply());
        finished->deleteLater();
    });
}

void notify(const SystemNotification& notification, bool bodyIsMarkup) {
    QVariantMap hints;
    if (!notification.contentImage.isNull())
        hints.insert(QStringLiteral("image-data"), imageData(notification.contentImage));
    if (notification.sound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));

    QStringList body;
    // The subtitle and informative text become separate lines. Empty parts are skipped, so a lone
    // subtitle yields no stray newline.
    for (const QString& part : {notification.subtitle, notification.informativeText})
        if (!part.isEmpty())
            body << part;
    QString bodyText = body.join(QLatin1Char('\n'));
    // A service that reads markup in the body would otherwise take plain text
    // such as "<a href=...>" for a link.
    if (bodyIsMarkup)
        bodyText = bodyText.toHtmlEscaped();

    const QString identifier = notification.identifier;
    // An id of 0 asks for a new notification. QHash::value returns 0 for an unknown identifier,
    // while a stored id makes the service replace that notification.
    const uint replacesId = identifier.isEmpty() ? 0 : shownIds().value(identifier);
    // The arguments are the app name, replaces id, no icon, summary, body, no actions, hints, and
    // an expiry of -1, which leaves the timeout to the service.
    callService(QStringLiteral("Notify"),
                {kApplicationName, replacesId, QString(), notification.title, bodyText, QStringList(), hints, -1},
                [identifier](const QDBusMessage& reply) {
                    // Only a successful reply carries the new id. An error reply leaves the stored
                    // id as it was.
                    if (!identifier.isEmpty() && reply.type() == QDBusMessage::ReplyMessage &&
                        !reply.arguments().isEmpty())
                        shownIds().insert(identifier, reply.arguments().first().toUInt());
                });
}

// Asks the service first whether it reads markup in the body.
void send(const SystemNotification& notification) {
    // The notification is copied into the lambda because it is sent only when the capabilities
    // arrive. An error reply yields an empty list, so the body then goes out unescaped.
    callService(QStringLiteral("GetCapabilities"), {}, [notification](const QDBusMessage& reply) {
        const QStringList capabilities = reply.arguments().value(0).toStringList();
        notify(notification, capabilities.contains(QStringLiteral("body-markup")));
    });
}

}  // namespace

bool MacSystemNotificationCenter::isAvailable() {
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    // A service that is running, or that the bus can start on demand, counts as available. Both
    // queries block until the bus answers.
    return bus->isServiceRegistered(kService).value() || bus->activatableServiceNames().value().contains(kService);
}

void MacSystemNotificationCenter::watch(QObject* owner, std::function<void()> changed) {
    // The watcher is owned by owner, so watching ends when owner is destroyed. changed runs on
    // every owner change, whether the service appears or vanishes.
    auto* watcher = new QDBusServiceWatcher(kService, QDBusConnection::sessionBus(),
                                            QDBusServiceWatcher::WatchForOwnerChange, owner);
    QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, owner,
                     [changed](const QString&, const QString&, const QString&) { changed(); });
}

void MacSystemNotificationCenter::deliver(const SystemNotification& notification) {
    // A zero or negative delay sends at once.
    if (notification.delay <= 0) {
        send(notification);
        return;
    }
    auto* timer = new QTimer(qApp);
    timer->setSingleShot(true);
    // delay is in seconds, so 1.5 becomes a 1500 ms single shot.
    timer->setInterval(qRound(notification.delay * 1000));
    // The timer belongs to the application object and frees itself on its own timeout.
    QObject::connect(timer, &QTimer::timeout, [timer, notification] {
        timer->deleteLater();
        send(notification);
    });
    timer->start();
}

}  // namespace OSX
}  // namespace Gui
