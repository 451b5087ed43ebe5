/*
 * Tests the pointer-returning matchers FindImpl and FindReplace, and splitEmoji, which splits
 * UTF-8 text, with Init run once for the suite. expectFinds runs either matcher over an exact-size
 * Buffer. It checks that a null length pointer gives the same item and that a miss leaves the
 * length at -1. Expected items are 1-based and are compared with ByIndex(item - 1). The split
 * cases take UTF-8 input and compare the ids returned, with the expected ids turned into UTF-8 by
 * utf8.
 */
#include "emoji/emoji_matcher.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/encoding.h"
#include "emoji/emoji_table.h"
#include "emoji_support.h"

namespace {

using emojitest::Buffer;
using emojitest::utf16;
using quillmark::Emoji::ByIndex;
using quillmark::Emoji::FindImpl;
using quillmark::Emoji::FindReplace;
using quillmark::Emoji::One;
using quillmark::Emoji::splitEmoji;

using EmojiMatcher = emojitest::WithTable;

std::string utf8(const std::u16string& text) {
    return quillmark::experimental::utf16_to_utf8(text);
}

struct FindCase {
    std::u16string text;
    int item;  // 1-based; 0 for none
    int length;
};

// The matcher comes in as a function pointer, so the same checks apply to FindImpl and
// FindReplace.
void expectFinds(const One* (*find)(const QChar*, const QChar*, int*), const FindCase& c) {
    const Buffer buffer(c.text);
    int length = -1;
    const One* found = find(buffer.begin(), buffer.end(), &length);
    EXPECT_EQ(find(buffer.begin(), buffer.end(), nullptr), found);
    if (c.item == 0) {
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(length, -1);
    } else {
        EXPECT_EQ(found, ByIndex(c.item - 1));
        EXPECT_EQ(length, c.length);
    }
}

// Item 2168 is the last in the table. Its two indicators are two surrogate pairs, hence length 4.
TEST_F(EmojiMatcher, FindImplGivesTheItem) {
    const FindCase cases[] = {
        {u"", 0, 0},
        {utf16({0x263A, 0xFE0F}), 9, 2},
        {utf16({0x1F44D, 0x1F3FB}), 123, 4},
        {utf16({0x1F1FF, 0x1F1FC}), 2168, 4},
        {utf16({0xFE0F, 0x263A}), 0, 0},
        {u"abc", 0, 0},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(utf8(c.text));
        expectFinds(&FindImpl, c);
    }
}

// Emoticons match only at the start and are case-sensitive. " :-)" misses on the space, while
// ":-p" and "xD" hit and ":-P" and "XD" miss. ">(((" takes the longest known ">((" with 3 units,
// and ">(x" falls back to ">(" with 2. A selector inside an emoticon stops the match.
TEST_F(EmojiMatcher, FindReplaceEmoticons) {
    const FindCase cases[] = {
        {u"3(", 34, 2},  {u"8o", 53, 2},  {u"8|", 55, 2},   {u":X", 73, 2},   {u":]", 31, 2},
        {u":o", 57, 2},  {u":|", 47, 2},  {u";o", 58, 2},   {u"<3", 1644, 2}, {u">(", 44, 2},
        {u"xD", 5, 2},   {u"3-)", 15, 3}, {u"8-)", 16, 3},  {u":'(", 59, 3},  {u":((", 42, 3},
        {u":-(", 33, 3}, {u":-)", 10, 3}, {u":-*", 20, 3},  {u":-D", 2, 3},   {u":-p", 21, 3},
        {u":_(", 62, 3}, {u";-)", 14, 3}, {u";-P", 22, 3},  {u">((", 45, 3},  {u"B-)", 28, 3},
        {u"O:)", 11, 3}, {u"}:)", 76, 3}, {u">(((", 45, 3}, {u">(x", 44, 2},  {u":-) and more", 10, 3},
        {u"", 0, 0},     {u">", 0, 0},    {u":-", 0, 0},    {u":-P", 0, 0},   {u";-p", 0, 0},
        {u"XD", 0, 0},   {u":x", 0, 0},   {u"< 3", 0, 0},   {u" :-)", 0, 0},  {utf16({':', 0xFE0F, '-', ')'}), 0, 0},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(utf8(c.text));
        expectFinds(&FindReplace, c);
    }
    // An emoticon's id as stored: the heart carries no selector.
    EXPECT_EQ(ByIndex(1643)->id, QString(QChar(0x2764)));
}

// Reads stay inside the range: each emoticon cut short, in a buffer that ends
// where the cut does.
TEST_F(EmojiMatcher, FindReplaceStopsAtTheEnd) {
    // Every shorter cut of these four emoticons must miss, except ">(", which is an emoticon
    // itself (item 44, so ByIndex(43)).
    for (const char16_t* text : {u":-)", u">((", u"O:)", u"}:)"}) {
        const std::u16string whole(text);
        for (std::size_t n = 0; n < whole.size(); ++n) {
            const Buffer cut(whole.substr(0, n));
            int length = 0;
            const One* found = FindReplace(cut.begin(), cut.end(), &length);
            EXPECT_EQ(found, whole.substr(0, n) == u">(" ? ByIndex(43) : nullptr) << utf8(whole) << " cut to " << n;
        }
    }
}

struct SplitCase {
    const char* what;
    std::string text;
    std::vector<std::u16string> expected;
};

// splitEmoji returns table items only, never emoticons, each spelled as its stored id. So the
// smile loses its selector, and the keycap and the detective variant gain theirs. A joiner
// sequence with no item of its own yields its parts. Five indicators give two flags, and the fifth
// indicator is dropped. Stray and truncated UTF-8 bytes are passed over.
TEST_F(EmojiMatcher, SplitEmoji) {
    const SplitCase cases[] = {
        {"empty", "", {}},
        {"no emoji", "plain text, 100%", {}},
        {"an emoticon", ":-)", {}},
        {"selectors and tones as stored",
         utf8(utf16({'a', 0x263A, 0xFE0F, 'b', 0x1F44D, 0x1F3FB})),
         {utf16({0x263A}), utf16({0x1F44D, 0x1F3FB})}},
        {"keycap gains its selector", utf8(utf16({'#', 0x20E3})), {utf16({'#', 0xFE0F, 0x20E3})}},
        {"unknown sequence falls apart", utf8(utf16({0x1F468, 0x200D, 0x1F469})), {utf16({0x1F468}), utf16({0x1F469})}},
        {"dropped byte between emoji and selector", "\xE2\x98\xBA\xFF\xEF\xB8\x8F", {utf16({0x263A})}},
        {"repeats",
         utf8(utf16({0x1F1FA, 0x1F1F8, 0x1F1FA, 0x1F1F8, 0x1F1FA})),
         {utf16({0x1F1FA, 0x1F1F8}), utf16({0x1F1FA, 0x1F1F8})}},
        {"detective variant without its inner selector",
         utf8(utf16({0x1F575, 0x1F3FB, 0x200D, 0x2640, 0xFE0F})),
         {utf16({0x1F575, 0x1F3FB, 0xFE0F, 0x200D, 0x2640, 0xFE0F})}},
        // Leading U+FEFF and U+FFFE are text, not a byte-order mark.
        {"after U+FEFF", utf8(utf16({0xFEFF, 0x263A})), {utf16({0x263A})}},
        {"after U+FFFE", utf8(utf16({0xFFFE, 0x263A, 0x1F600})), {utf16({0x263A}), utf16({0x1F600})}},
        {"truncated UTF-8 at the end", "\xE2\x98\xBA\xF0\x9F\x98", {utf16({0x263A})}},
    };
    for (const SplitCase& c : cases) {
        std::vector<std::string> expected;
        for (const std::u16string& id : c.expected)
            expected.push_back(utf8(id));
        EXPECT_EQ(splitEmoji(c.text), expected) << c.what;
    }
}

}  // namespace
