// Everything the library answers before Init. Each test expects a process in
// which Init has not run, except the last two, which run it.

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "emoji/detail/find_index.h"
#include "emoji/emoji_matcher.h"
#include "emoji/emoji_table.h"
#include "emoji_support.h"

namespace {

using emojitest::Buffer;
using emojitest::utf16;
using namespace quillmark::Emoji;

// Before Init, ByIndex gives null even for a position that exists, and the section and full lists
// are empty, yet GetSectionCount already reports the fixed sizes, so the counts do not depend on
// the item list.
TEST(BeforeInit, TableLookupsGiveNothingButSizes) {
    EXPECT_EQ(ByIndex(0), nullptr);
    EXPECT_EQ(GetSectionCount(Section::People), 291);
    EXPECT_EQ(GetSectionCount(Section::Symbols), 525);
    EXPECT_TRUE(GetSection(Section::People).empty());
    EXPECT_TRUE(GetAllEmoji().empty());
}

TEST(BeforeInit, MatchersFindNothingAndLeaveTheLength) {
    const Buffer smile(utf16({0x263A, 0xFE0F}));
    const Buffer heart(u"<3");
    // The odd start value shows whether either failing matcher wrote through the length pointer.
    int length = -5;
    EXPECT_EQ(FindImpl(smile.begin(), smile.end(), &length), nullptr);
    EXPECT_EQ(FindReplace(heart.begin(), heart.end(), &length), nullptr);
    EXPECT_EQ(length, -5);
    // The sequence matcher alone needs no item list.
    EXPECT_EQ(detail::FindIndex(smile.begin(), smile.end(), &length), 9);
    // FindIndex returns a 1-based position and counts the selector after the smile too, so the
    // length is 2.
    EXPECT_EQ(length, 2);
}

TEST(BeforeInit, SplittingThrows) {
    // Reaching FAIL means splitEmoji returned instead of throwing; the message must match exactly.
    try {
        splitEmoji("\xE2\x98\xBA");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Should call Emoji::Init() before splitting");
    }
}

// An early empty answer must not stick: after Init each section has exactly GetSectionCount items,
// and 291+159+86+80+119+173+525 gives the 1433 of the full list.
TEST(BeforeInit, EarlySectionCallsLeaveNoEmptyCache) {
    for (int s = 0; s < 7; ++s)
        EXPECT_TRUE(GetSection(static_cast<Section>(s)).empty());
    Init();
    for (int s = 0; s < 7; ++s) {
        const Section section = static_cast<Section>(s);
        EXPECT_EQ(GetSection(section).size(), static_cast<std::size_t>(GetSectionCount(section))) << s;
    }
    EXPECT_EQ(GetAllEmoji().size(), 1433u);
    EXPECT_EQ(splitEmoji("\xE2\x98\xBA").size(), 1u);
}

// Four threads race on Init, and all must see one pointer for the last position, 2167, with 2168
// still null.
TEST(BeforeInit, InitOnSeveralThreadsBuildsOneList) {
    std::vector<const One*> last(4, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < last.size(); ++t) {
        // Each thread writes only its own slot of last, and the slots are read only after every
        // join.
        threads.emplace_back([&last, t] {
            Init();
            last[t] = ByIndex(2167);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const One* one : last) {
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(one, ByIndex(2167));
    }
    EXPECT_EQ(ByIndex(2168), nullptr);
}

}  // namespace
