#pragma once
// What the message centre keeps of one message: the window lays out a
// message's title and text, and one message of a 4 MiB feed would otherwise
// hold it up for seconds. A longer title or text is cut at a word boundary,
// never inside a tag, and ends in an ellipsis; only the first actions are
// kept. A message whose id is longer than its bound is refused whole: the id
// becomes a settings key, which every later settings write carries, and an
// analytics label. Far above what any real message needs.

#include <QString>

namespace Feedback {

constexpr int maxMessageTitle = 256;     // characters, also of an action's title
constexpr int maxMessageText = 16384;    // characters
constexpr int maxMessageActions = 8;
constexpr int maxMessageId = 256;        // characters

// `text` itself when it has at most `limit` characters; otherwise at most
// `limit` of them, cut at the last blank of the second half when there is one,
// moved back before a tag the cut would split, without trailing blanks, and
// followed by "…".
QString cutText(const QString& text, int limit);

}  // namespace Feedback
