#pragma once
// The item list that Init fills, as the matcher reads it.

#include "emoji/emoji_table.h"

namespace quillmark {
namespace Emoji {
namespace detail {

// True once Init has filled the whole list.
bool isInitialized();

// Item k (1-based) of the list; null for 0 and while the list lacks it.
const One* ItemAt(int k);

}  // namespace detail
}  // namespace Emoji
}  // namespace quillmark
