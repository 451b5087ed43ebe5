/*
 * Owns one Base::Action and re-emits its triggered signal as actionTriggered, which the
 * notification listens to. The close predicate is asked anew each time closeOnTrigger() is read;
 * an empty one means never close.
 */
#include "notification/user_notification_action.h"

namespace Notification {
namespace ViewModel {

UserNotificationAction::UserNotificationAction(const QString& title, std::unique_ptr<Base::Action> action,
                                               std::function<bool()> closePredicate)
    : m_title(title), m_action(std::move(action)), m_closePredicate(std::move(closePredicate)) {
    // A null action leaves the signal unconnected, so this button never reports a trigger.
    if (m_action)
        connect(m_action.get(), &Base::Action::triggered, this, &UserNotificationAction::actionTriggered);
}

UserNotificationAction::~UserNotificationAction() = default;

QString UserNotificationAction::title() const {
    return m_title;
}

Base::Action* UserNotificationAction::action() const {
    return m_action.get();
}

bool UserNotificationAction::closeOnTrigger() const {
    return m_closePredicate && m_closePredicate();
}

}  // namespace ViewModel
}  // namespace Notification
