#pragma once
// Finds the items of the emoji table in text. The ranges are half-open runs of
// UTF-16 units; `length`, when given, receives the units matched and is left
// alone when nothing is found. Everything here needs Init to have run.

#include <string>
#include <vector>

#include <QChar>

#include "emoji/emoji_table.h"

namespace quillmark {
namespace Emoji {

// The item whose id begins the range, U+FE0F being optional after every unit;
// the longest wins. Null when none does, and before Init.
const One* FindImpl(const QChar* begin, const QChar* end, int* length);

// The item of the ASCII emoticon that begins the range ("<3", ":-)" and 25
// more, compared exactly; the longest wins). Null when none does, and before
// Init.
const One* FindReplace(const QChar* begin, const QChar* end, int* length);

// The ids, in UTF-8, of the emoji found in the UTF-8 text, in text order and
// as the table stores them. Malformed bytes are skipped. Throws
// std::runtime_error before Init.
std::vector<std::string> splitEmoji(const std::string& text);

}  // namespace Emoji
}  // namespace quillmark
