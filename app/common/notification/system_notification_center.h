#pragma once
// The desktop's notification centre. The object made by initialize() carries
// the signal; every operation is static and runs on the GUI thread.

#include <QObject>
#include <QSharedPointer>

#include "notification/system_notification.h"

namespace Gui {

class SystemNotificationCenter : public QObject {
    Q_OBJECT

public:
    static QSharedPointer<SystemNotificationCenter> initialize();
    // Null before initialize() and once its owner has let go.
    static SystemNotificationCenter* instance();

    // Whether the desktop offers notifications; deliver() does not check it.
    Q_INVOKABLE static bool isAvailable();
    Q_INVOKABLE static bool isSoundSupported();
    Q_INVOKABLE static bool isDelaySupported();
    // The desktop asks no permission: always true.
    Q_INVOKABLE static bool isAuthorized();
    Q_INVOKABLE static void authorize();
    Q_INVOKABLE static void deliver(const Gui::SystemNotification& notification);

signals:
    // Declared for listeners; clicks on desktop notifications are not reported.
    void notificationActivated();
    // The desktop's notification service came or went on the bus.
    void availabilityChanged();

private:
    SystemNotificationCenter();
};

}  // namespace Gui
