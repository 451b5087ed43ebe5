#pragma once
// The product's table of emoji sequences: 2,168 items, of which 1,433 display
// items grouped into seven sections and 735 skin-tone variants of them. Init
// builds the item list once; items and the pointers handed out stay valid
// until process exit.

#include <utility>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace quillmark {
namespace Emoji {

void Init();

class One {
public:
    // Only the library makes items.
    class CreationTag {
        explicit CreationTag() = default;
        friend void Init();
    };

    One(QString id, quint16 x, quint16 y, bool flagA, bool hasVariants, const One* base, CreationTag)
        : id(std::move(id)), x(x), y(y), flagA(flagA), hasVariants(hasVariants), base(base)
    {
    }

    QString id;         // refers to the constant id table, 1 to 11 UTF-16 units
    quint16 x;          // cell in a grid of 40 columns
    quint16 y;
    bool flagA;
    bool hasVariants;   // five skin-tone variants follow this item
    const One* base;    // for a skin-tone variant, the item it varies; else null
};

enum class Section : int { People, Nature, Food, Activity, Travel, Objects, Symbols };

// Null for a negative position, or one not below the number of items (every
// position before Init).
const One* ByIndex(int index);
// The section's size; 0 for a value that names no section. Needs no Init.
int GetSectionCount(Section section);
// The section's display items in table order; empty for a value that names no
// section, and before Init.
std::vector<const One*> GetSection(Section section);
// All display items, sections one after the other; empty before Init.
std::vector<const One*> GetAllEmoji();

}  // namespace Emoji
}  // namespace quillmark
