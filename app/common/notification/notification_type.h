#pragma once
// The kinds of notification, for QML: a type that only carries the enum.

#include <QObject>

namespace Notification {

class NotificationType : public QObject {
    Q_OBJECT

public:
    enum Type : quint8 {
        Web = 0,  // a message of the makers' feed
        Information = 1,
        Done = 2,  // finished conversions
        Error = 3
    };
    Q_ENUM(Type)
};

}  // namespace Notification
