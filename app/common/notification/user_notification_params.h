#pragma once
// What a notification is made of; moved into the notification.

#include <memory>

#include <QString>

#include "notification/notification_type.h"
#include "notification/user_notification_action.h"

namespace Notification {
namespace ViewModel {

struct UserNotificationParams {
    NotificationType::Type type = NotificationType::Information;
    QString title;
    QString description;  // rich text
    bool pin = false;  // never closed by the timer
    QString extra;  // set and read by nobody
    std::unique_ptr<UserNotificationAction> firstAction;
    std::unique_ptr<UserNotificationAction> secondAction;
};

}  // namespace ViewModel
}  // namespace Notification
