#pragma once
// Registers the notification types with Qt's meta-type system and the QML
// module quillmark.notification 1.0 (the NotificationType enum and the centre
// as the singleton UserNotificationCenterViewModel) while the application
// object is constructed. The library holds one static instance; the
// application's own ones add nothing more.

namespace Notification {

class MetaTypeInit {
public:
    MetaTypeInit();

    // Runs the registration at once, unless it has run; a later call from Qt adds nothing.
    static void registerNow();

    // Set by the first instance.
    static bool initialized;
};

}  // namespace Notification
