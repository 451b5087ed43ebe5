#include "feedback/message_bounds.h"

namespace Feedback {

QString cutText(const QString& text, int limit) {
    if (text.size() <= limit)
        return text;
    int cut = limit;
    // One long word is cut where it stands.
    for (int i = limit; i > limit / 2; --i) {
        if (text.at(i).isSpace()) {
            cut = i;
            break;
        }
    }
    // Half a tag would show as text.
    const int open = text.lastIndexOf(QLatin1Char('<'), cut - 1);
    if (open >= 0 && text.lastIndexOf(QLatin1Char('>'), cut - 1) < open)
        cut = open;
    // Nor half a character.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    while (cut > 0 && text.at(cut - 1).isSpace())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

}  // namespace Feedback
