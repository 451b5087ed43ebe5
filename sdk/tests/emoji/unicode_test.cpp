// The table against Unicode's own emoji data (emoji-data.txt, emoji-test.txt).
// The table is a curated subset of Emoji 4.0; its differences from the data
// are pinned here.

#include <cstdlib>
#include <fstream>
#include <map>
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emoji/emoji_table.h"
#include "emoji_support.h"

namespace {

using emojitest::units;
using emojitest::utf16;
using emojitest::withoutSelectors;
using quillmark::Emoji::ByIndex;
using quillmark::Emoji::One;

std::string dataFile(const char* name) {
    const char* dir = std::getenv("QM_UNICODE_EMOJI_DIR");
    return std::string(dir ? dir : "/usr/share/unicode/emoji") + "/" + name;
}

// The Emoji version of a line's comment, "E4.0" as 40.
int emojiVersion(const std::string& comment) {
    // Returns -1 when the comment has no " E". Callers compare versions with "> 40" and "<= 40",
    // so such a line counts as old enough.
    const std::size_t at = comment.find(" E");
    if (at == std::string::npos)
        return -1;
    int major = 0, minor = 0;
    char dot = 0;
    // Extraction stops at the first character that does not fit, leaving zeros. For example, "4.0
    // ..." gives major 4 and minor 0, which returns 40. "E11.0" gives 110.
    std::istringstream(comment.substr(at + 2)) >> major >> dot >> minor;
    return major * 10 + minor;
}

// Code points with the property Emoji, and the Emoji version each came with.
std::map<char32_t, int> emojiCharacters() {
    std::ifstream in(dataFile("emoji-data.txt"));
    EXPECT_TRUE(in) << dataFile("emoji-data.txt");
    std::map<char32_t, int> result;
    for (std::string line; std::getline(in, line);) {
        const std::size_t semicolon = line.find(';'), hash = line.find('#');
        // Skips blank lines, comment lines and any line missing the semicolon or the trailing
        // comment that holds the version.
        if (line.empty() || line[0] == '#' || semicolon == std::string::npos || hash == std::string::npos)
            continue;
        // >> reads one space-delimited token, so only the exact property "Emoji" is kept, not
        // longer property names that begin with it.
        std::istringstream property(line.substr(semicolon + 1, hash - semicolon - 1));
        std::string name;
        property >> name;
        if (name != "Emoji")
            continue;
        const std::string range = line.substr(0, semicolon);
        // stoul stops at the first character that is not hex. For example, "1F600..1F64F" gives
        // first 0x1F600, and the text after ".." gives last.
        const char32_t first = std::stoul(range, nullptr, 16);
        const std::size_t dots = range.find("..");
        const char32_t last = dots == std::string::npos ? first : std::stoul(range.substr(dots + 2), nullptr, 16);
        // Ranges are inclusive, so "first..last" records every code point from first through last.
        // A later line for the same code point overwrites the version recorded earlier.
        for (char32_t c = first; c <= last; ++c)
            result[c] = emojiVersion(line.substr(hash));
    }
    return result;
}

// Every sequence of emoji-test.txt, as UTF-16, with its Emoji version.
std::map<std::u16string, int> testSequences() {
    std::ifstream in(dataFile("emoji-test.txt"));
    EXPECT_TRUE(in) << dataFile("emoji-test.txt");
    std::map<std::u16string, int> result;
    for (std::string line; std::getline(in, line);) {
        const std::size_t semicolon = line.find(';'), hash = line.find('#');
        if (line.empty() || line[0] == '#' || semicolon == std::string::npos || hash == std::string::npos)
            continue;
        std::istringstream points(line.substr(0, semicolon));
        std::u16string sequence;
        for (std::string point; points >> point;)
            sequence += utf16({static_cast<char32_t>(std::stoul(point, nullptr, 16))});
        result[sequence] = emojiVersion(line.substr(hash));
    }
    return result;
}

// Indices are walked from 0 until ByIndex returns null, so the table is taken to end at its first
// null entry.
std::vector<const One*> allItems() {
    std::vector<const One*> items;
    for (int k = 0; const One* one = ByIndex(k); ++k)
        items.push_back(one);
    return items;
}

using UnicodeData = emojitest::WithTable;

TEST_F(UnicodeData, SingleCharactersAreTheEmojiOfVersion4LessThoseOnlyInSequences) {
    const std::map<char32_t, int> emoji = emojiCharacters();
    // A missing or empty data file fails here, before any comparison.
    ASSERT_GT(emoji.size(), 1000u);
    std::set<char32_t> singles;
    for (const One* one : allItems()) {
        const QString& id = one->id;
        // An id counts as a single character when it is one UTF-16 unit, or a high surrogate plus
        // its partner. Longer ids are sequences and are skipped.
        if (id.size() == 1 || (id.size() == 2 && id[0].isHighSurrogate()))
            singles.insert(id.size() == 1 ? id[0].unicode() : QChar::surrogateToUcs4(id[0], id[1]));
    }
    EXPECT_EQ(singles.size(), 1072u);
    std::set<char32_t> left;
    // Each Emoji character up to version 4.0 is struck from singles, or collected in left when the
    // table lacks it. Whatever stays in singles is a table character outside that set.
    for (const auto& [c, version] : emoji) {
        if (version > 40)
            continue;
        if (!singles.erase(c))
            left.insert(c);
    }
    EXPECT_TRUE(singles.empty()) << "not Emoji 4.0 characters: " << singles.size();
    // Components, and characters that only occur in sequences of the table.
    std::set<char32_t> expected = {'#',     '*',     0x23CF,  0x2640,  0x2642,  0x2695, 0x1F926,
                                   0x1F937, 0x1F938, 0x1F939, 0x1F93C, 0x1F93D, 0x1F93E};
    for (char32_t c = '0'; c <= '9'; ++c)
        expected.insert(c);
    for (char32_t c = 0x1F1E6; c <= 0x1F1FF; ++c)
        expected.insert(c);
    for (char32_t c = 0x1F3FB; c <= 0x1F3FF; ++c)
        expected.insert(c);
    EXPECT_EQ(left, expected);
}

TEST_F(UnicodeData, EveryIdIsATestSequenceOfVersion4) {
    const std::map<std::u16string, int> sequences = testSequences();
    ASSERT_GT(sequences.size(), 4000u);
    std::vector<std::u16string> onlyWithoutSelectors;
    for (const One* one : allItems()) {
        const std::u16string id = units(one->id);
        auto found = sequences.find(id);
        if (found == sequences.end()) {
            // The id is counted as matching only without selectors whenever the exact lookup
            // fails, even if the retry fails too.
            found = sequences.find(withoutSelectors(id));
            onlyWithoutSelectors.push_back(id);
        }
        ASSERT_NE(found, sequences.end()) << one->id.toStdString();
        EXPECT_LE(found->second, 40) << one->id.toStdString();
    }
    // The variants of the four items whose first character is followed by
    // U+FE0F keep it after the tone, where Unicode has none.
    std::vector<std::u16string> expected;
    // Four first characters times five tones give 20 expected ids.
    for (char32_t first : {0x1F575, 0x1F3CB, 0x26F9, 0x1F3CC}) {
        for (char32_t tone = 0x1F3FB; tone <= 0x1F3FF; ++tone)
            expected.push_back(utf16({first, tone, 0xFE0F, 0x200D, 0x2640, 0xFE0F}));
    }
    // Both lists are sorted, so the table's order does not matter.
    std::sort(expected.begin(), expected.end());
    std::sort(onlyWithoutSelectors.begin(), onlyWithoutSelectors.end());
    EXPECT_EQ(onlyWithoutSelectors, expected);
}

}  // namespace
