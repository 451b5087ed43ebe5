#pragma once
// One message of the makers' message feed, as the message centre hands it to
// the in-app notifications. Plain values; registered as meta types so that
// they also cross queued connections.

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

namespace Feedback {

struct MessageAction {
    QString title;  // the button text
    QString url;    // empty, or an http or https link
};

struct Message {
    QString id;  // never empty in an emitted message
    QString title;
    QString content;  // never empty in an emitted message
    // Emitted on every pass, not only on the first.
    bool permanent = false;
    QList<MessageAction> actions;
    QMap<QString, QString> attributes;
};

bool operator==(const MessageAction& left, const MessageAction& right);
bool operator!=(const MessageAction& left, const MessageAction& right);
bool operator==(const Message& left, const Message& right);
bool operator!=(const Message& left, const Message& right);

}  // namespace Feedback

Q_DECLARE_METATYPE(Feedback::MessageAction)
Q_DECLARE_METATYPE(Feedback::Message)
