/*
 * Equality compares every field. Actions are compared in list order and attributes as key-value
 * maps, and each != is the negation of ==, so the two operators never disagree.
 */
#include "feedback/message.h"

namespace Feedback {

bool operator==(const MessageAction& left, const MessageAction& right) {
    return left.title == right.title && left.url == right.url;
}

bool operator!=(const MessageAction& left, const MessageAction& right) {
    return !(left == right);
}

bool operator==(const Message& left, const Message& right) {
    return left.id == right.id && left.title == right.title && left.content == right.content &&
           left.permanent == right.permanent && left.actions == right.actions && left.attributes == right.attributes;
}

bool operator!=(const Message& left, const Message& right) {
    return !(left == right);
}

}  // namespace Feedback
