/*
 * Reports the desktop's dark colour scheme as the dock colour and does nothing to show or hide a
 * dock icon. At most one dock object holds the portal subscription and forwards changes of the
 * colour-scheme key as dockColorChanged; instance() makes a shared object that is deleted by a
 * post routine.
 */
#include "gui/linux/mac_dock.h"

#include <QCoreApplication>
#include <QDBusVariant>
#include <QPointer>

#include "gui/linux/portal_settings.h"

namespace Gui {
namespace OSX {

namespace {

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
// The portal's value for "prefer dark"; 0 is no preference, 2 prefer light.
constexpr uint kPreferDark = 1;
const char* const kSettingChangedSlot = SLOT(onSettingChanged(QString, QString, QDBusVariant));

// The dock object that holds the process's one subscription.
MacDock* subscriber = nullptr;
QPointer<MacDock> processInstance;

void deleteProcessInstance() {
    delete processInstance.data();
}

}  // namespace

MacDock::MacDock() {
    // When a subscription fails, the next dock object tries again.
    if (subscriber)
        return;
    if (Linux::PortalSettings::subscribe(this, kSettingChangedSlot))
        subscriber = this;
}

MacDock::~MacDock() {
    // Only the subscriber unsubscribes, which leaves the subscription open to a later dock object.
    if (subscriber != this)
        return;
    Linux::PortalSettings::unsubscribe(this, kSettingChangedSlot);
    subscriber = nullptr;
}

MacDock* MacDock::instance() {
    if (!processInstance) {
        processInstance = new MacDock;
        // Runs when the application object is destroyed.
        qAddPostRoutine(deleteProcessInstance);
    }
    return processInstance;
}

void MacDock::showIcon() {}

void MacDock::hideIcon() {}

bool MacDock::isDockBlack() {
    const QVariant value = Linux::PortalSettings::read(kAppearance, kColorScheme);
    // Any value other than an unsigned 1, a missing one included, counts as light.
    return value.userType() == QMetaType::UInt && value.toUInt() == kPreferDark;
}

void MacDock::emitDockColorChanged() {
    emit dockColorChanged();
}

void MacDock::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant&) {
    // Listeners read isDockBlack again after the signal.
    if (nameSpace == kAppearance && key == kColorScheme)
        emitDockColorChanged();
}

}  // namespace OSX
}  // namespace Gui
