#include "emoji/detail/find_index.h"

#include <algorithm>

#include <QChar>

#include "emoji/detail/tables.h"

namespace quillmark {
namespace Emoji {
namespace detail {

namespace {

constexpr char16_t VariationSelector16 = 0xFE0F;

}  // namespace

int FindIndex(const QChar* begin, const QChar* end, int* length) {
    const TrieNode* node = &Trie[0];
    int found = 0;
    const QChar* foundEnd = begin;
    const QChar* p = begin;
    // A leaf is tested before the next unit is read, so the walk reads at most
    // the longest id's units and one selector after each.
    while (p < end && node->childCount != 0) {
        const TrieNode* first = &Trie[node->firstChild];
        const TrieNode* last = first + node->childCount;
        const char16_t unit = p->unicode();
        const TrieNode* next =
            std::lower_bound(first, last, unit, [](const TrieNode& n, char16_t u) { return n.unit < u; });
        if (next == last || next->unit != unit)
            break;
        node = next;
        ++p;
        // One selector may follow any unit, even the first half of a surrogate pair.
        if (p < end && p->unicode() == VariationSelector16)
            ++p;
        if (node->item != 0) {
            found = node->item;
            foundEnd = p;
        }
    }
    if (found != 0 && length)
        *length = static_cast<int>(foundEnd - begin);
    return found;
}

}  // namespace detail
}  // namespace Emoji
}  // namespace quillmark
