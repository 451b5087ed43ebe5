#pragma once
// One notification of the in-app centre. Its life ends with aboutToClose(reason)
// and then closeTriggered(), which the view calls once it has faded out.

#include <QEnableSharedFromThis>
#include <QObject>
#include <QString>

#include "notification/system_notification.h"
#include "notification/user_notification_params.h"

namespace Notification {
namespace ViewModel {

class UserNotification : public QObject, public QEnableSharedFromThis<UserNotification> {
    Q_OBJECT
    Q_PROPERTY(quint8 type READ type CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    // What the view draws: the description may come from the feed.
    Q_PROPERTY(QString restrictedDescription READ restrictedDescription CONSTANT)
    Q_PROPERTY(Notification::ViewModel::UserNotificationAction* firstAction READ firstAction CONSTANT)
    Q_PROPERTY(Notification::ViewModel::UserNotificationAction* secondAction READ secondAction CONSTANT)
    Q_PROPERTY(bool pin READ isPinned CONSTANT)

public:
    explicit UserNotification(UserNotificationParams&& params);
    ~UserNotification() override;

    quint8 type() const;
    QString title() const;
    QString description() const;
    // The description with only plain formatting and web links: nothing in it loads a resource.
    QString restrictedDescription() const;
    UserNotificationAction* firstAction() const;
    UserNotificationAction* secondAction() const;
    bool isPinned() const;

    // The desktop's form: the title, and the description as plain text.
    Gui::SystemNotification systemNotification() const;

    Q_INVOKABLE void close();

public slots:
    void forceClose();

signals:
    // 1 for the first action, 0 for the second.
    void actionTriggered(int index);
    void aboutToClose(QString reason);
    void closeTriggered();

private slots:
    void actionHasTriggered();

private:
    UserNotificationParams m_params;
};

}  // namespace ViewModel
}  // namespace Notification
