#include "gui/linux/mac_dock.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPointer>

namespace Gui {
namespace OSX {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
// The portal's value for "prefer dark"; 0 is no preference, 2 prefer light.
constexpr uint kPreferDark = 1;
// Asked on the GUI thread: a hung portal must not hang the interface for long.
constexpr int kReadTimeoutMs = 2000;

// The dock object that holds the process's one subscription.
MacDock* subscriber = nullptr;
QPointer<MacDock> processInstance;

// The portal wraps the value in a variant (twice in its older Read).
QVariant unwrap(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

bool isPreferDark(const QVariant& wrapped) {
    const QVariant value = unwrap(wrapped);
    return value.userType() == QMetaType::UInt && value.toUInt() == kPreferDark;
}

void deleteProcessInstance() {
    delete processInstance.data();
}

}  // namespace

MacDock::MacDock() {
    if (subscriber)
        return;
    if (QDBusConnection::sessionBus().connect(kPortalService, kPortalPath, kSettingsInterface,
                                              QStringLiteral("SettingChanged"), this,
                                              SLOT(onSettingChanged(QString, QString, QDBusVariant))))
        subscriber = this;
}

MacDock::~MacDock() {
    if (subscriber != this)
        return;
    QDBusConnection::sessionBus().disconnect(kPortalService, kPortalPath, kSettingsInterface,
                                             QStringLiteral("SettingChanged"), this,
                                             SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    subscriber = nullptr;
}

MacDock* MacDock::instance() {
    if (!processInstance) {
        processInstance = new MacDock;
        qAddPostRoutine(deleteProcessInstance);
    }
    return processInstance;
}

void MacDock::showIcon() {}

void MacDock::hideIcon() {}

bool MacDock::isDockBlack() {
    QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                       QStringLiteral("Read"));
    read << kAppearance << kColorScheme;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(read, QDBus::Block, kReadTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return isPreferDark(reply.arguments().constFirst());
}

void MacDock::emitDockColorChanged() {
    emit dockColorChanged();
}

void MacDock::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant&) {
    if (nameSpace == kAppearance && key == kColorScheme)
        emitDockColorChanged();
}

}  // namespace OSX
}  // namespace Gui
