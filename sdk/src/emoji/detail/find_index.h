#pragma once
// The sequence matcher over the constant trie: works before Init and needs no
// state.

#include <QChar>

namespace quillmark {
namespace Emoji {
namespace detail {

// The 1-based item whose id, with U+FE0F optional after every unit, is the
// longest to match at `begin`; 0 for none. On a match stores the units consumed
// (with a U+FE0F right after the id's last unit) in *length, if given. Reads
// no unit outside [begin, end), and at most 22.
int FindIndex(const QChar* begin, const QChar* end, int* length);

}  // namespace detail
}  // namespace Emoji
}  // namespace quillmark
