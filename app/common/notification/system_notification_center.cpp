/*
 * Forwards every static call to MacSystemNotificationCenter and keeps a weak singleton. The object
 * made by initialize() exists to emit availabilityChanged, which the watch set up in its
 * constructor triggers for as long as the object lives.
 */
#include "notification/system_notification_center.h"

#include <QWeakPointer>

#include "notification/linux/mac_system_notification_center.h"

namespace Gui {

namespace {

QWeakPointer<SystemNotificationCenter> singleton;

}  // namespace

SystemNotificationCenter::SystemNotificationCenter() {
    OSX::MacSystemNotificationCenter::watch(this, [this] { emit availabilityChanged(); });
}

QSharedPointer<SystemNotificationCenter> SystemNotificationCenter::initialize() {
    // The caller's shared pointer keeps the centre alive; a second call replaces the remembered
    // instance.
    QSharedPointer<SystemNotificationCenter> center(new SystemNotificationCenter);
    singleton = center;
    return center;
}

SystemNotificationCenter* SystemNotificationCenter::instance() {
    return singleton.toStrongRef().data();
}

bool SystemNotificationCenter::isAvailable() {
    return OSX::MacSystemNotificationCenter::isAvailable();
}

bool SystemNotificationCenter::isSoundSupported() {
    // Constant answers, like isAuthorized; authorize() has nothing to do.
    return true;
}

bool SystemNotificationCenter::isDelaySupported() {
    return true;
}

bool SystemNotificationCenter::isAuthorized() {
    return true;
}

void SystemNotificationCenter::authorize() {}

void SystemNotificationCenter::deliver(const SystemNotification& notification) {
    OSX::MacSystemNotificationCenter::deliver(notification);
}

}  // namespace Gui
