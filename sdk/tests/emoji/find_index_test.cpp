/*
 * Checks FindIndex, which gives the 1-based position of the longest item id at the start of a
 * UTF-16 range and how many units it spans, against fixed cases and against the slow
 * ReferenceMatcher. The find helper copies each text into an exact-size Buffer, repeats the call
 * with a null length pointer, and turns a miss into {0, 0}, the form the reference uses. The suite
 * runs Init once and then builds one shared reference, which reads every item. Further tests walk
 * every item in three spellings and every suffix of random text.
 */
#include "emoji/detail/find_index.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emoji/emoji_table.h"
#include "emoji_support.h"

namespace {

using emojitest::Buffer;
using emojitest::Match;
using emojitest::ReferenceMatcher;
using emojitest::selectorAfterEach;
using emojitest::units;
using emojitest::utf16;
using emojitest::withoutSelectors;
using quillmark::Emoji::detail::FindIndex;

// If this value has changed after a miss, FindIndex wrote the length even though it found nothing.
constexpr int Untouched = -7;

Match find(const std::u16string& text) {
    const Buffer buffer(text);
    int length = Untouched;
    const int item = FindIndex(buffer.begin(), buffer.end(), &length);
    // A null length pointer must give the same item, so the matcher may write the length only when
    // the pointer is given.
    EXPECT_EQ(FindIndex(buffer.begin(), buffer.end(), nullptr), item);
    if (item == 0) {
        EXPECT_EQ(length, Untouched);
        return {0, 0};
    }
    return {item, length};
}

class FindIndexTest : public emojitest::WithTable {
protected:
    // Init must come first, because the ReferenceMatcher constructor reads every item through
    // ByIndex and stops at the first null.
    static void SetUpTestSuite() {
        WithTable::SetUpTestSuite();
        reference = new ReferenceMatcher;
    }
    static void TearDownTestSuite() { delete reference; }
    // Owned by the suite, created in SetUpTestSuite and deleted in TearDownTestSuite.
    static const ReferenceMatcher* reference;
};

const ReferenceMatcher* FindIndexTest::reference = nullptr;

struct Case {
    const char* what;
    std::u16string text;
    Match expected;
};

// Expected items are 1-based. "Smile, two selectors" stops at 2 because at most one U+FE0F is
// passed over after a unit. "Thumbs up, two tones" stops at 4 because the one-tone variant already
// ends there. The nine units of the cut family end with a joiner, so the three-person id of 8
// units wins. A selector between the halves of a surrogate pair is passed over and counted, giving
// 3.
TEST_F(FindIndexTest, EdgeCases) {
    const char16_t vs = 0xFE0F, zwj = 0x200D;
    const std::u16string kiss = utf16({0x1F469, zwj, 0x2764, zwj, 0x1F48B, zwj, 0x1F469});
    const std::u16string family = utf16({0x1F468, zwj, 0x1F469, zwj, 0x1F467, zwj, 0x1F466});
    const Case cases[] = {
        {"empty", u"", {0, 0}},
        {"smile", utf16({0x263A}), {9, 1}},
        {"smile, selector", utf16({0x263A, vs}), {9, 2}},
        {"smile, two selectors", utf16({0x263A, vs, vs}), {9, 2}},
        {"selector, smile", utf16({vs, 0x263A}), {0, 0}},
        {"smile, text selector", utf16({0x263A, 0xFE0E}), {9, 1}},
        {"keycap without selector", utf16({'#', 0x20E3}), {1795, 2}},
        {"keycap", utf16({'#', vs, 0x20E3}), {1795, 3}},
        {"keycap, selector", utf16({'#', vs, 0x20E3, vs}), {1795, 4}},
        {"keycap star", utf16({'*', 0x20E3}), {1796, 2}},
        {"hash", u"#", {0, 0}},
        {"hash, selector", utf16({'#', vs}), {0, 0}},
        {"digit in text", u"1a", {0, 0}},
        {"thumbs up", utf16({0x1F44D}), {122, 2}},
        {"thumbs up, light", utf16({0x1F44D, 0x1F3FB}), {123, 4}},
        {"thumbs up, two tones", utf16({0x1F44D, 0x1F3FB, 0x1F3FC}), {123, 4}},
        {"thumbs up, letter", utf16({0x1F44D, 'A'}), {122, 2}},
        {"tone on an item without variants", utf16({0x1F600, 0x1F3FB}), {1, 2}},
        {"man, joiner, woman", utf16({0x1F468, zwj, 0x1F469}), {319, 2}},
        {"selector inside a surrogate pair", u"\xD83D\xFE0F\xDE00", {1, 3}},
        {"kiss", kiss, {844, 10}},
        {"kiss, heart selector", utf16({0x1F469, zwj, 0x2764, vs, zwj, 0x1F48B, zwj, 0x1F469}), {844, 11}},
        {"family of three, begun family of four", family.substr(0, 9), {847, 8}},
        {"family of four", family, {848, 11}},
        {"family, selector after every unit, more", selectorAfterEach(family) + utf16({zwj, 0x1F466}), {848, 22}},
        {"detective variant as stored", utf16({0x1F575, 0x1F3FB, vs, zwj, 0x2640, vs}), {410, 8}},
        {"detective variant, selector after the sign only", utf16({0x1F575, 0x1F3FB, zwj, 0x2640, vs}), {410, 7}},
        {"health worker, light", utf16({0x1F469, 0x1F3FB, zwj, 0x2695, vs}), {422, 7}},
        {"rainbow flag without selector", utf16({0x1F3F3, zwj, 0x1F308}), {1920, 5}},
        {"white flag, joiner", utf16({0x1F3F3, vs, zwj}), {1916, 3}},
        {"regional indicator", utf16({0x1F1FA}), {0, 0}},
        {"flag US", utf16({0x1F1FA, 0x1F1F8}), {2157, 4}},
        {"flag JP", utf16({0x1F1EF, 0x1F1F5}), {2032, 4}},
        {"two indicators that are no flag", utf16({0x1F1FA, 0x1F1FA}), {0, 0}},
        {"copyright", utf16({0x00A9}), {1839, 1}},
        {"low surrogate", u"\xDE00", {0, 0}},
        {"high surrogate at the end", u"\xD83D", {0, 0}},
        {"high surrogate, letter",
         u"\xD83D"
         u"a",
         {0, 0}},
    };
    for (const Case& c : cases) {
        // Each case is checked against both matchers, so the table also pins down what the
        // reference does.
        EXPECT_EQ(find(c.text), c.expected) << c.what;
        EXPECT_EQ(reference->find(c.text), c.expected) << c.what << " (reference)";
    }
}

// Every item, in three spellings: as stored, without U+FE0F, and with U+FE0F
// after every unit. Each spelling finds its item over its whole length, and
// each of its truncations, in a buffer that ends where it ends, finds what the
// reference finds.
TEST_F(FindIndexTest, EveryIdInEverySpelling) {
    // The loop ends at the first null from ByIndex, so k + 1 is the position FindIndex should
    // report.
    for (int k = 0; const quillmark::Emoji::One* one = quillmark::Emoji::ByIndex(k); ++k) {
        const std::u16string stored = units(one->id);
        for (const std::u16string& spelling :
             {stored, withoutSelectors(stored), selectorAfterEach(withoutSelectors(stored))}) {
            ASSERT_EQ(find(spelling), (Match{k + 1, static_cast<int>(spelling.size())})) << "item " << k + 1;
            // Each cut of 0 to size - 1 units gets its own exact-size buffer inside find, so a
            // read past the cut leaves the allocation.
            for (std::size_t n = 0; n < spelling.size(); ++n) {
                const std::u16string cut = spelling.substr(0, n);
                ASSERT_EQ(find(cut), reference->find(cut)) << "item " << k + 1 << " cut to " << n;
            }
        }
    }
    // The reference map is keyed by ids without selectors, so 2168 keys shows that no two items
    // differ only in U+FE0F.
    EXPECT_EQ(reference->size(), 2168u);
}

// Text made of pieces that come close to ids: whole and cut ids, stray
// selectors, joiners, tones, indicators, surrogate halves and letters.
std::u16string randomText(std::mt19937& random, const std::vector<std::u16string>& ids) {
    // Draws uniformly from 0 to n - 1. Here n is never 0, because ids and extras are never empty.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const std::u16string extras[] = {utf16({0xFE0F}),
                                     utf16({0x200D}),
                                     utf16({0x1F3FB}),
                                     utf16({0x1F3FF}),
                                     utf16({0x20E3}),
                                     utf16({0x1F1FA}),
                                     utf16({0xFE0E}),
                                     u"\xD83D",
                                     u"\xDC4D",
                                     u"a",
                                     u"#",
                                     u"7",
                                     utf16({0x2640})};
    std::u16string text;
    // One to eight pieces per text.
    const std::size_t pieces = 1 + pick(8);
    for (std::size_t p = 0; p < pieces; ++p) {
        const std::u16string& id = ids[pick(ids.size())];
        // pick(5) gives 0 to 4, so each of the four id forms and the default extra is chosen one
        // time in five.
        switch (pick(5)) {
            case 0:
                text += id;
                break;
            case 1:
                text += withoutSelectors(id);
                break;
            case 2:
                // The bound id.size() + 1 allows every cut, from nothing up to the whole id.
                text += id.substr(0, pick(id.size() + 1));
                break;
            case 3: {
                std::u16string spelled = withoutSelectors(id);
                // Going from the end keeps earlier positions valid. Since i runs from size down to
                // 1, a selector lands after some unit and never before the first one. Each gap
                // gets a selector one time in three, and a quarter of those get two.
                for (std::size_t i = spelled.size(); i > 0; --i) {
                    if (pick(3) == 0)
                        spelled.insert(i, pick(4) == 0 ? u"\xFE0F\xFE0F" : u"\xFE0F");
                }
                text += spelled;
                break;
            }
            default:
                text += extras[pick(std::size(extras))];
        }
    }
    return text;
}

TEST_F(FindIndexTest, RandomTextAgreesWithTheReference) {
    std::vector<std::u16string> ids;
    for (int k = 0; const quillmark::Emoji::One* one = quillmark::Emoji::ByIndex(k); ++k)
        ids.push_back(units(one->id));
    // A fixed seed repeats the same texts on every run, so a failing round and start can be
    // reproduced.
    std::mt19937 random(20170401);
    int matches = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::u16string text = randomText(random, ids);
        for (std::size_t start = 0; start < text.size(); ++start) {
            const std::u16string rest = text.substr(start);
            const Match expected = reference->find(rest);
            ASSERT_EQ(find(rest), expected) << "round " << round << " at " << start;
            // Counts the suffixes where the reference finds an item.
            matches += expected.item != 0;
        }
    }
    // The pieces are meant to hit ids often.
    EXPECT_GT(matches, 20000);
}

}  // namespace
