/*
 * Makes the notification types known to Qt's meta-type system and to QML under
 * quillmark.notification 1.0. registerTypes does the work: registerNow runs it through
 * Base::Registration at once, while the first MetaTypeInit hands it over to Base::Registration
 * instead. The static flag makes every later instance a no-op. The file-scope registrar is the
 * library's own instance, so the hand-over happens during static initialisation, before main runs.
 */
#include "notification/meta_type_init.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QQmlEngine>

#include "base/registration.h"
#include "notification/notification_type.h"
#include "notification/user_notification_center.h"

namespace Notification {

namespace {

const char kModule[] = "quillmark.notification";

// The centre belongs to its owner, not to the engines that show it.
QObject* centerProvider(QQmlEngine*, QJSEngine*) {
    // QML receives whatever instance() holds, which is null before the centre is initialised or
    // after it is released. CppOwnership keeps the engine from deleting the centre when the engine
    // goes away.
    ViewModel::UserNotificationCenter* center = ViewModel::UserNotificationCenter::instance();
    if (center)
        QQmlEngine::setObjectOwnership(center, QQmlEngine::CppOwnership);
    return center;
}

void registerTypes() {
    qRegisterMetaType<NotificationType::Type>("Notification::Type");
    qRegisterMetaType<ViewModel::UserNotificationAction*>("Notification::ViewModel::UserNotificationAction *");
    qRegisterMetaType<ViewModel::UserNotification*>("Notification::ViewModel::UserNotification *");
    qRegisterMetaType<ViewModel::UserNotificationCenter*>("Notification::ViewModel::UserNotificationCenter *");
    qmlRegisterUncreatableMetaObject(NotificationType::staticMetaObject, kModule, 1, 0, "NotificationType",
                                     QStringLiteral("Cant'create NotificationType enum!"));
    qmlRegisterSingletonType<ViewModel::UserNotificationCenter>(kModule, 1, 0, "UserNotificationCenterViewModel",
                                                                centerProvider);
}

}  // namespace

void MetaTypeInit::registerNow() {
    Base::Registration<registerTypes>::runOnce();
}

bool MetaTypeInit::initialized = false;

MetaTypeInit::MetaTypeInit() {
    // The flag is static, so only the first instance ever reaches handOver.
    if (initialized)
        return;
    initialized = true;
    Base::Registration<registerTypes>::handOver();
}

namespace {

const MetaTypeInit registrar;

}  // namespace

}  // namespace Notification
