#pragma once
// The in-app notification centre: the list of notifications the main window
// shows, newest first. Unpinned notifications close after 10 s; a notification
// pushed while no window of the application has focus also goes to the
// desktop; every notification's life is reported to analytics. GUI thread.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

#include "feedback/message.h"
#include "notification/user_notification.h"

namespace Base {
class NotifyList;
class NotifyListModel;
}  // namespace Base

namespace Notification {
namespace ViewModel {

class UserNotificationCenter : public QObject {
    Q_OBJECT
    Q_PROPERTY(Base::NotifyListModel* userNotificationList READ userNotificationList CONSTANT)
    Q_PROPERTY(bool notificationSoundEnabled READ isNotificationSoundEnabled WRITE setNotificationSoundEnabled NOTIFY
                   notificationSoundEnabledChanged)

public:
    static QSharedPointer<UserNotificationCenter> initialize();
    // Null before initialize() and once its owner has let go.
    static UserNotificationCenter* instance();

    ~UserNotificationCenter() override;

    // `id` may be empty; the notification closes itself when a given owner is destroyed.
    void pushNotification(const QSharedPointer<UserNotification>& notification, const QString& id,
                          const QPointer<QObject>& owner);
    void pushNotification(UserNotificationParams&& params, const QString& id, const QPointer<QObject>& owner);
    // A feed message as a pinned notification; dropped while one with its id is shown.
    void showMessage(const Feedback::Message& message);
    bool contains(const QString& id) const;
    // As the close button would; an unknown id changes nothing.
    void closeNotification(const QString& id);

    Base::NotifyListModel* userNotificationList() const;
    Base::NotifyList* notifications() const;

    bool isNotificationSoundEnabled() const;
    void setNotificationSoundEnabled(bool enabled);
    bool isSystemNotificationEnabled() const;
    // Refused while the desktop offers no notifications.
    void setSystemNotificationsEnabled(bool enabled);
    void setAudioFilePath(const QString& path);

    QString createNotificationAnalytics(const QSharedPointer<UserNotification>& notification,
                                        const QString& id) const;
    void connectNotification(UserNotification* notification);
    void disconnectNotification(UserNotification* notification);

signals:
    void notificationSoundEnabledChanged();

protected slots:
    void notificationAboutToClose(QString reason);
    void notificationCloseTriggered();
    void notificationActionTriggered(int actionIndex);

private:
    UserNotificationCenter();

    bool deliversToDesktop() const;
    // The position of the signal's sender in the list, or -1.
    int senderIndex() const;
    QString idOf(const QObject* notification) const;

    Base::NotifyList* m_notifications;
    Base::NotifyListModel* m_model;
    QHash<QString, QWeakPointer<UserNotification>> m_ids;
    bool m_systemNotificationsEnabled;
    bool m_notificationSoundEnabled;
    QString m_audioFilePath;
};

}  // namespace ViewModel
}  // namespace Notification
