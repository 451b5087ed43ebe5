#pragma once
// Desktop notifications on Linux: Notify of the session bus's
// org.freedesktop.Notifications service, with the picture as "image-data" and
// the body escaped for services that read markup in it. A notification with an
// identifier replaces the one shown last under that identifier. GUI thread only.

#include <functional>

#include "notification/system_notification.h"

class QObject;

namespace Gui {
namespace OSX {

class MacSystemNotificationCenter {
public:
    // The service's name is owned, or the bus can start it.
    static bool isAvailable();
    // Sent without waiting for any answer; a positive delay postpones the call.
    static void deliver(const SystemNotification& notification);
    // Calls `changed` whenever the service's name is taken or given up on the
    // bus (a notification daemon started after the program), for as long as
    // `owner` lives.
    static void watch(QObject* owner, std::function<void()> changed);
};

}  // namespace OSX
}  // namespace Gui
