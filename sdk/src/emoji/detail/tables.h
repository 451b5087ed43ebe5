#pragma once
// The constant tables generated from data/emoji_table.txt (emoji_tables.cpp in
// the build tree). Read-only; nothing here needs initialising.

#include <cstdint>

namespace quillmark {
namespace Emoji {
namespace detail {

constexpr int ItemCount = 2168;
constexpr int IdUnitCount = 7584;
constexpr int DisplayItemCount = 1433;
constexpr int SectionCount = 7;
constexpr int EmoticonCount = 27;

// One packed item record, little-endian whatever the host.
struct DataStruct {
    std::uint8_t base[2];  // 1-based position of the base item in bits 0-11; 0 for a display item
    std::uint8_t length;   // id length in UTF-16 units, bits 0-5
    std::uint8_t x;        // bits 0-5
    std::uint8_t yFlags;   // y in bits 0-5, flag A in bit 6, the variants flag in bit 7
    std::uint8_t unused;
};
static_assert(sizeof(DataStruct) == 6, "records are packed in 6 bytes");

// A node of the matcher's trie over the ids without U+FE0F. The children of a
// node are consecutive and sorted by unit; node 0 is the root.
struct TrieNode {
    char16_t unit;             // the unit that leads here from the parent
    std::uint16_t item;        // 1-based item whose id ends here; 0 for none
    std::uint16_t firstChild;
    std::uint16_t childCount;
};

struct Emoticon {
    char16_t text[4];
    std::uint8_t length;
    std::uint16_t item;  // 1-based
};

extern const DataStruct Data[ItemCount];
extern const char16_t IdData[IdUnitCount];  // the ids back to back, in table order
extern const std::uint16_t SectionData[DisplayItemCount];  // 0-based positions of the display items
extern const std::int32_t SectionSizes[SectionCount];
extern const TrieNode Trie[];
extern const Emoticon Emoticons[EmoticonCount];

}  // namespace detail
}  // namespace Emoji
}  // namespace quillmark
