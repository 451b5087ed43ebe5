/*
 * Builds and serves the emoji item list. Init decodes every packed record into a One once, then
 * publishes the list through the initialized flag; the lookups check that flag and return null or
 * empty until then. Each section's list is built from the constant position table on first use and
 * kept, while GetAllEmoji builds a fresh list on every call.
 */
#include "emoji/emoji_table.h"

#include <atomic>
#include <cstddef>
#include <mutex>

#include <QChar>

#include "emoji/detail/items.h"
#include "emoji/detail/tables.h"

namespace quillmark {
namespace Emoji {

namespace {

static_assert(sizeof(QChar) == sizeof(char16_t), "ids are read from the table in place");

std::vector<One>& items() {
    static std::vector<One> list;
    return list;
}

// Set with release only after the whole list is built, and read with acquire, so a reader that
// sees true also sees every item.
std::atomic<bool> initialized{false};

// Sums the sizes of the sections before it: section 2 starts at SectionSizes[0] + SectionSizes[1].
int sectionStart(int section) {
    int start = 0;
    for (int s = 0; s < section; ++s)
        start += detail::SectionSizes[s];
    return start;
}

std::vector<const One*> FillSection(int start, int count) {
    std::vector<const One*> result;
    result.reserve(count);
    const std::vector<One>& list = items();
    for (int k = start; k < start + count; ++k)
        result.push_back(&list[detail::SectionData[k]]);
    return result;
}

template <int S>
const std::vector<const One*>& sectionCache() {
    // A function-local static, built once on its first call even when threads race.
    static const std::vector<const One*> cache = FillSection(sectionStart(S), detail::SectionSizes[S]);
    return cache;
}

using SectionCache = const std::vector<const One*>& (*)();
constexpr SectionCache sectionCaches[detail::SectionCount] = {
    &sectionCache<0>, &sectionCache<1>, &sectionCache<2>, &sectionCache<3>,
    &sectionCache<4>, &sectionCache<5>, &sectionCache<6>,
};

// The cast to unsigned turns a negative value into a large one, so one comparison rejects both
// ends.
bool isSection(Section section) {
    return static_cast<unsigned>(section) < static_cast<unsigned>(detail::SectionCount);
}

}  // namespace

namespace detail {

bool isInitialized() {
    return initialized.load(std::memory_order_acquire);
}

const One* ItemAt(int k) {
    return k >= 1 ? ByIndex(k - 1) : nullptr;
}

}  // namespace detail

void Init() {
    static std::once_flag once;
    // Made here because its constructor is private to Init; the lambda is not a friend, so it
    // takes a copy.
    const One::CreationTag tag;
    std::call_once(once, [tag] {
        std::vector<One>& list = items();
        // Base pointers point into the list itself: it must never reallocate.
        list.reserve(detail::ItemCount);
        int offset = 0;
        try {
            for (const detail::DataStruct& record : detail::Data) {
                const int length = record.length & 0x3F;
                // Two little-endian bytes, low 12 bits: {0x05, 0x01} gives 261, so base points at
                // &list[260], which the reserve keeps in place.
                const int base = (record.base[0] | record.base[1] << 8) & 0x0FFF;
                // fromRawData points into IdData without copying; offset grows by each length, so
                // it walks the ids back to back.
                list.emplace_back(QString::fromRawData(reinterpret_cast<const QChar*>(detail::IdData + offset), length),
                                  record.x & 0x3F, record.yFlags & 0x3F, (record.yFlags & 0x40) != 0,
                                  (record.yFlags & 0x80) != 0, base != 0 ? &list[base - 1] : nullptr, tag);
                offset += length;
            }
        } catch (...) {
            // Out of memory: a later Init starts over rather than appending.
            list.clear();
            throw;
        }
        initialized.store(true, std::memory_order_release);
    });
}

const One* ByIndex(int index) {
    if (index < 0 || !detail::isInitialized())
        return nullptr;
    const std::vector<One>& list = items();
    return static_cast<std::size_t>(index) < list.size() ? &list[index] : nullptr;
}

int GetSectionCount(Section section) {
    return isSection(section) ? detail::SectionSizes[static_cast<int>(section)] : 0;
}

std::vector<const One*> GetSection(Section section) {
    // Before Init a cache would be built over the empty list and kept for good.
    if (!isSection(section) || !detail::isInitialized())
        return {};
    return sectionCaches[static_cast<int>(section)]();
}

std::vector<const One*> GetAllEmoji() {
    if (!detail::isInitialized())
        return {};
    return FillSection(0, detail::DisplayItemCount);
}

}  // namespace Emoji
}  // namespace quillmark
