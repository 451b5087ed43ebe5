#pragma once
// Desktop notifications on Linux: Notify of the session bus's
// org.freedesktop.Notifications service, with the picture as "image-data" and
// the body escaped for services that read markup in it. A notification with an
// identifier replaces the one shown last under that identifier. GUI thread only.

#include "notification/system_notification.h"

namespace Gui {
namespace OSX {

class MacSystemNotificationCenter {
public:
    // The service's name is owned, or the bus can start it.
    static bool isAvailable();
    // Sent without waiting for any answer; a positive delay postpones the call.
    static void deliver(const SystemNotification& notification);
};

}  // namespace OSX
}  // namespace Gui
