#pragma once
// Text and colour-profile chunks of a PNG, which picture decoders inflate
// into metadata with no bound (a few hundred kilobytes of them become
// gigabytes), left out of the bytes before a decoder sees them: nothing here
// reads that metadata. Header-only, so that the picture decoder's small
// process can use it without a library.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace quillmark {

namespace png_chunks_detail {

constexpr uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Length, type and CRC around a chunk's data.
constexpr std::size_t chunk_frame = 12;

inline bool inflating(const uint8_t* type) {
    for (const char* name : {"tEXt", "zTXt", "iTXt", "iCCP"}) {
        if (std::memcmp(type, name, 4) == 0)
            return true;
    }
    return false;
}

inline uint32_t big_endian_32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Where the chunks begin: after the signature, when there is one.
inline std::size_t chunks_begin(const uint8_t* data, std::size_t size) {
    return size >= sizeof png_signature && std::memcmp(data, png_signature, sizeof png_signature) == 0
               ? sizeof png_signature
               : 0;
}

// Calls `chunk(at, size, inflating)` for each whole chunk; returns where the
// whole chunks end.
template <typename Visit>
std::size_t walk_chunks(const uint8_t* data, std::size_t size, Visit chunk) {
    std::size_t at = chunks_begin(data, size);
    while (size - at >= chunk_frame) {
        const std::size_t length = big_endian_32(data + at);
        if (length > size - at - chunk_frame)
            break;
        chunk(at, chunk_frame + length, inflating(data + at + 4));
        at += chunk_frame + length;
    }
    return at;
}

}  // namespace png_chunks_detail

// `data` without its tEXt, zTXt, iTXt and iCCP chunks, into `out`: a PNG file,
// or a run of chunks without the signature as APNG packets and extradata come.
// False, and `out` untouched, when there is none to leave out. Bytes from a
// chunk that does not fit on are kept as they are, for the decoder to judge.
inline bool without_inflating_png_chunks(const uint8_t* data, std::size_t size, std::vector<uint8_t>& out) {
    using namespace png_chunks_detail;
    if (!data)
        return false;
    bool any = false;
    walk_chunks(data, size, [&any](std::size_t, std::size_t, bool drop) { any = any || drop; });
    if (!any)
        return false;

    std::vector<uint8_t> kept;
    kept.reserve(size);
    kept.insert(kept.end(), data, data + chunks_begin(data, size));
    const std::size_t end = walk_chunks(data, size, [&](std::size_t at, std::size_t length, bool drop) {
        if (!drop)
            kept.insert(kept.end(), data + at, data + at + length);
    });
    kept.insert(kept.end(), data + end, data + size);
    out.swap(kept);
    return true;
}

}  // namespace quillmark
