/*
 * Pins the item table as it stands after Init: the 2168 items ByIndex serves, with their ids, grid
 * cells, flags and base links. It also pins how the id text lies in one buffer, the groups of five
 * tone variants and the seven sections. Positions here are 0-based, unlike the matcher tests. Tone
 * variants follow their base item directly, so the variant test advances k inside its own loop.
 * The last test shows that calling Init again moves no item.
 */
#include "emoji/emoji_table.h"

#include <climits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emoji_support.h"

namespace {

using emojitest::units;
using emojitest::utf16;
using quillmark::Emoji::ByIndex;
using quillmark::Emoji::GetAllEmoji;
using quillmark::Emoji::GetSection;
using quillmark::Emoji::GetSectionCount;
using quillmark::Emoji::One;
using quillmark::Emoji::Section;

// The valid positions are 0 to 2167.
constexpr int ItemCount = 2168;

using EmojiTable = emojitest::WithTable;

struct ItemCase {
    int index;
    std::u16string id;
    int x, y;
    bool flagA, hasVariants;
    int base;  // 0-based; -1 for none
};

TEST_F(EmojiTable, ItemsAtKnownPositions) {
    const ItemCase cases[] = {
        {0, utf16({0x1F600}), 0, 0, false, false, -1},
        {8, utf16({0x263A}), 8, 0, true, false, -1},
        {121, utf16({0x1F44D}), 1, 3, false, true, -1},
        {122, utf16({0x1F44D, 0x1F3FB}), 2, 3, false, false, 121},
        {126, utf16({0x1F44D, 0x1F3FF}), 6, 3, false, false, 121},
        {330, utf16({0x1F471, 0x200D, 0x2640, 0xFE0F}), 10, 8, false, true, -1},
        {331, utf16({0x1F471, 0x1F3FB, 0x200D, 0x2640, 0xFE0F}), 11, 8, false, false, 330},
        {409, utf16({0x1F575, 0x1F3FB, 0xFE0F, 0x200D, 0x2640, 0xFE0F}), 9, 10, false, false, 408},
        {847, utf16({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467, 0x200D, 0x1F466}), 7, 21, false, false, -1},
        {1794, utf16({'#', 0xFE0F, 0x20E3}), 34, 44, false, false, -1},
        {1919, utf16({0x1F3F3, 0xFE0F, 0x200D, 0x1F308}), 39, 47, false, false, -1},
        {2167, utf16({0x1F1FF, 0x1F1FC}), 7, 54, false, false, -1},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.index);
        const One* one = ByIndex(c.index);
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(units(one->id), c.id);
        EXPECT_EQ(one->x, c.x);
        EXPECT_EQ(one->y, c.y);
        EXPECT_EQ(one->flagA, c.flagA);
        EXPECT_EQ(one->hasVariants, c.hasVariants);
        EXPECT_EQ(one->base, c.base < 0 ? nullptr : ByIndex(c.base));
    }
    // Out-of-range positions, INT_MIN and INT_MAX included, give null.
    for (int index : {ItemCount, ItemCount + 1, -1, INT_MIN, INT_MAX})
        EXPECT_EQ(ByIndex(index), nullptr) << index;
}

// Offsets count QChar units from item 0's id, for example 16 for item 8. The last id starts at
// 7580 and spans 4 units, so the shared text ends at 7584.
TEST_F(EmojiTable, IdsLieBackToBackInOneTable) {
    const QChar* start = ByIndex(0)->id.constData();
    const std::pair<int, int> offsets[] = {{0, 0}, {8, 16}, {121, 279}, {2167, 7580}};
    for (const auto& [index, offset] : offsets)
        EXPECT_EQ(ByIndex(index)->id.constData() - start, offset) << index;
    const QString& last = ByIndex(ItemCount - 1)->id;
    EXPECT_EQ(last.constData() + last.size() - start, 7584);
}

TEST_F(EmojiTable, VariantsFollowTheirItemsWithTheFiveTones) {
    std::set<std::u16string> ids;
    int withVariants = 0, variants = 0, flagged = 0;
    for (int k = 0; k < ItemCount; ++k) {
        const One* one = ByIndex(k);
        ids.insert(units(one->id));
        // Cells fill rows of 40, so item 121 sits at x 1, y 3, because 121 = 3 * 40 + 1.
        EXPECT_EQ(one->x, k % 40);
        EXPECT_EQ(one->y, k / 40);
        flagged += one->flagA;
        // Variants are skipped by the inner ++k, so this counts only items with a base outside any
        // group. The total of 735 = 147 * 5 shows there are none.
        if (one->base)
            ++variants;
        if (!one->hasVariants)
            continue;
        ++withVariants;
        const std::u16string id = units(one->id);
        // The tone goes after the first code point, one unit or a surrogate pair. For item 408,
        // U+1F575 takes two units, which yields item 409's id.
        const std::size_t first = QChar::isHighSurrogate(id[0]) ? 2 : 1;
        for (char32_t tone = 0x1F3FB; tone <= 0x1F3FF; ++tone) {
            const One* variant = ByIndex(++k);
            ASSERT_NE(variant, nullptr);
            EXPECT_EQ(variant->base, one);
            EXPECT_FALSE(variant->hasVariants || variant->flagA);
            EXPECT_EQ(units(variant->id), id.substr(0, first) + utf16({tone}) + id.substr(first));
            ids.insert(units(variant->id));
            ++variants;
        }
    }
    EXPECT_EQ(withVariants, 147);
    EXPECT_EQ(variants, 735);
    EXPECT_EQ(flagged, 131);
    // Every one of the 2168 ids is distinct.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(ItemCount));
}

struct SectionCase {
    Section section;
    int size;
    int first, last;  // 0-based positions of its first and last item
};

// Sections hold base items only, so a section spans more positions than it has items. People has
// 291 items over 0 to 895, and Activity has 80 over 1141 to 1345.
TEST_F(EmojiTable, Sections) {
    const SectionCase cases[] = {
        {Section::People, 291, 0, 895},      {Section::Nature, 159, 896, 1054},  {Section::Food, 86, 1055, 1140},
        {Section::Activity, 80, 1141, 1345}, {Section::Travel, 119, 1346, 1464}, {Section::Objects, 173, 1465, 1642},
        {Section::Symbols, 525, 1643, 2167},
    };
    std::vector<const One*> all;
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.section));
        EXPECT_EQ(GetSectionCount(c.section), c.size);
        const std::vector<const One*> items = GetSection(c.section);
        ASSERT_EQ(items.size(), static_cast<std::size_t>(c.size));
        EXPECT_EQ(items.front(), ByIndex(c.first));
        EXPECT_EQ(items.back(), ByIndex(c.last));
        for (const One* one : items)
            EXPECT_EQ(one->base, nullptr);
        all.insert(all.end(), items.begin(), items.end());
    }
    EXPECT_EQ(units(ByIndex(895)->id), utf16({0x2602}));
    // GetAllEmoji is the seven sections joined in this order.
    EXPECT_EQ(GetAllEmoji(), all);
    // Section values outside the seven give a count of 0 and an empty list.
    for (int outside : {7, -1, 100})
        EXPECT_EQ(GetSectionCount(static_cast<Section>(outside)), 0) << outside;
    EXPECT_TRUE(GetSection(static_cast<Section>(7)).empty());
    EXPECT_TRUE(GetSection(static_cast<Section>(-1)).empty());
}

// The vectors are compared pointer by pointer, so calling Init again must reuse the same items
// rather than rebuild them.
TEST_F(EmojiTable, RepeatedCallsAndInitKeepThePointers) {
    const std::vector<const One*> activity = GetSection(Section::Activity);
    const std::vector<const One*> all = GetAllEmoji();
    const One* first = ByIndex(0);
    quillmark::Emoji::Init();
    EXPECT_EQ(GetSection(Section::Activity), activity);
    EXPECT_EQ(GetAllEmoji(), all);
    EXPECT_EQ(ByIndex(0), first);
    EXPECT_EQ(ByIndex(ItemCount), nullptr);
}

}  // namespace
