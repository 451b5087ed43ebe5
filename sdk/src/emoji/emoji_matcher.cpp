/*
 * Matches emoji in runs of UTF-16 units, turning the 1-based positions from the trie matcher and
 * the emoticon list into items through ItemAt. ItemAt gives null for 0 and before Init, so
 * FindImpl and FindReplace need no Init check of their own; splitEmoji checks for Init itself and
 * walks the text match by match.
 */
#include "emoji/emoji_matcher.h"

#include <algorithm>
#include <stdexcept>

#include <QString>

#include "core/encoding.h"
#include "emoji/detail/find_index.h"
#include "emoji/detail/items.h"
#include "emoji/detail/tables.h"

namespace quillmark {
namespace Emoji {

const One* FindImpl(const QChar* begin, const QChar* end, int* length) {
    int matched = 0;
    const One* item = detail::ItemAt(detail::FindIndex(begin, end, &matched));
    if (item && length)
        *length = matched;
    return item;
}

const One* FindReplace(const QChar* begin, const QChar* end, int* length) {
    const detail::Emoticon* best = nullptr;
    // A reversed range counts as empty, so no emoticon can match and nothing is read.
    const auto available = end > begin ? end - begin : 0;
    for (const detail::Emoticon& emoticon : detail::Emoticons) {
        // Only an emoticon longer than the best so far is compared; on a tie in length, the
        // earlier one in the table stays.
        if (emoticon.length > available || (best && best->length >= emoticon.length))
            continue;
        if (std::equal(emoticon.text, emoticon.text + emoticon.length, begin,
                       [](char16_t u, QChar c) { return u == c.unicode(); }))
            best = &emoticon;
    }
    const One* item = best ? detail::ItemAt(best->item) : nullptr;
    if (item && length)
        *length = best->length;
    return item;
}

std::vector<std::string> splitEmoji(const std::string& text) {
    if (!detail::isInitialized())
        throw std::runtime_error("Should call Emoji::Init() before splitting");
    const std::u16string utf16 = quillmark::experimental::utf8_to_utf16(text);
    // Copied unit for unit: QString::fromUtf16 would take a leading U+FEFF or
    // U+FFFE for a byte-order mark, drop it, and for U+FFFE swap every unit.
    const QString units(reinterpret_cast<const QChar*>(utf16.data()), static_cast<int>(utf16.size()));
    std::vector<std::string> found;
    const QChar* p = units.constData();
    const QChar* const end = p + units.size();
    while (p < end) {
        int length = 0;
        const int k = detail::FindIndex(p, end, &length);
        // A match consumes at least one unit, so the walk always moves on. With no match, one unit
        // is skipped: in "x" followed by an id and U+FE0F, the x is dropped, then the match takes
        // the id and its selector.
        if (k != 0) {
            found.push_back(detail::ItemAt(k)->id.toStdString());
            p += length;
        } else {
            ++p;
        }
    }
    return found;
}

}  // namespace Emoji
}  // namespace quillmark
