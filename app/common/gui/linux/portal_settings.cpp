#include "gui/linux/portal_settings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace Gui {
namespace Linux {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kSettingChanged = QStringLiteral("SettingChanged");
// Asked on the GUI thread: a hung portal must not hang the interface for long.
constexpr int kReadTimeoutMs = 2000;

}  // namespace

QVariant PortalSettings::read(const QString& nameSpace, const QString& key) {
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << nameSpace << key;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(read, QDBus::Block, kReadTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return unwrap(reply.arguments().constFirst());
}

// The portal wraps the value in a variant (twice in its older Read).
QVariant PortalSettings::unwrap(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

bool PortalSettings::subscribe(QObject* receiver, const char* slot) {
    return QDBusConnection::sessionBus().connect(kService, kPath, kInterface, kSettingChanged, receiver, slot);
}

void PortalSettings::unsubscribe(QObject* receiver, const char* slot) {
    QDBusConnection::sessionBus().disconnect(kService, kPath, kInterface, kSettingChanged, receiver, slot);
}

}  // namespace Linux
}  // namespace Gui
