/*
 * Wraps a UserNotificationParams for QML and turns its actions' triggers into actionTriggered and,
 * when the action asks for it, aboutToClose. The reasons sent with aboutToClose ("CloseClicked",
 * "ForceClosed", "ActionTriggered") are what the centre logs to analytics.
 */
#include "notification/user_notification.h"

#include "notification/restricted_rich_text.h"

namespace Notification {
namespace ViewModel {

UserNotification::UserNotification(UserNotificationParams&& params) : m_params(std::move(params)) {
    for (const auto* action : {m_params.firstAction.get(), m_params.secondAction.get()})
        if (action)
            connect(action, &UserNotificationAction::actionTriggered, this, &UserNotification::actionHasTriggered);
}

UserNotification::~UserNotification() {
    // Removes the connections from the actions, which m_params owns and destroys only after this
    // body.
    for (const auto* action : {m_params.firstAction.get(), m_params.secondAction.get()})
        if (action)
            disconnect(action, nullptr, this, nullptr);
}

quint8 UserNotification::type() const {
    return m_params.type;
}

QString UserNotification::title() const {
    return m_params.title;
}

QString UserNotification::description() const {
    return m_params.description;
}

QString UserNotification::restrictedDescription() const {
    // Filtered again on every read; feed messages reach here already filtered once by the centre.
    return restrictedRichText(m_params.description);
}

UserNotificationAction* UserNotification::firstAction() const {
    return m_params.firstAction.get();
}

UserNotificationAction* UserNotification::secondAction() const {
    return m_params.secondAction.get();
}

bool UserNotification::isPinned() const {
    return m_params.pin;
}

Gui::SystemNotification UserNotification::systemNotification() const {
    // Identifier, image and sound keep their defaults, and the delay stays -1, so the desktop
    // shows it at once.
    Gui::SystemNotification notification;
    notification.title = m_params.title;
    notification.informativeText = plainText(m_params.description);
    return notification;
}

void UserNotification::close() {
    emit aboutToClose(QStringLiteral("CloseClicked"));
}

void UserNotification::forceClose() {
    emit aboutToClose(QStringLiteral("ForceClosed"));
}

void UserNotification::actionHasTriggered() {
    // Only the two actions are connected, so any action other than the first is the second and is
    // reported as 0.
    const auto* action = qobject_cast<UserNotificationAction*>(sender());
    if (!action)
        return;
    emit actionTriggered(action == m_params.firstAction.get() ? 1 : 0);
    if (action->closeOnTrigger())
        emit aboutToClose(QStringLiteral("ActionTriggered"));
}

}  // namespace ViewModel
}  // namespace Notification
