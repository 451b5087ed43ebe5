#pragma once
// One button of a notification: its text, the command it runs and whether the
// notification closes after the command has run.

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "base/action.h"

namespace Notification {
namespace ViewModel {

class UserNotificationAction : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(Base::Action* action READ action CONSTANT)

public:
    UserNotificationAction(const QString& title, std::unique_ptr<Base::Action> action,
                           std::function<bool()> closePredicate);
    ~UserNotificationAction() override;

    QString title() const;
    Base::Action* action() const;
    bool closeOnTrigger() const;

signals:
    // The command has run.
    void actionTriggered();

private:
    QString m_title;
    std::unique_ptr<Base::Action> m_action;
    std::function<bool()> m_closePredicate;
};

}  // namespace ViewModel
}  // namespace Notification
