// The PNG chunk filter the picture decoders share: which chunks go, and what
// it does with bytes that are no whole chunk.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/png_chunks.h"

using namespace quillmark;

namespace {

// A chunk as the filter reads it: the data's length as four big-endian bytes, the type, the data,
// then four fixed bytes in the checksum's place. "pixels" gets 00 00 00 06.
std::string png_chunk(const std::string& type, const std::string& data) {
    const uint32_t length = static_cast<uint32_t>(data.size());
    const char size[4] = {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
    return std::string(size, 4) + type + data + "CRC!";
}

// `out` is empty whenever `changed` is false, so nothing may be written for input left as it is.
struct png_chunks_case {
    std::string in;
    bool changed;
    std::string out;
    const char* why;
};

}  // namespace

TEST(PngChunks, LeavesOutTextAndProfileChunksOnly) {
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    const std::string header = png_chunk("IHDR", std::string(13, 'h'));
    const std::string pixels = png_chunk("IDAT", "pixels");
    const std::string text = png_chunk("tEXt", "k") + png_chunk("zTXt", "k\0\0z") + png_chunk("iTXt", "") +
                             png_chunk("iCCP", "p\0\0c");
    // A zTXt chunk whose length, 0xfffffff0, runs far past the five bytes that follow. It is no
    // whole chunk and must be copied unchanged after the kept chunks.
    const std::string oversized = std::string("\xff\xff\xff\xf0zTXt", 8) + "short";
    const png_chunks_case table[] = {
        {signature + header + text + pixels, true, signature + header + pixels, "a file"},
        {header + png_chunk("zTXt", "k") + pixels, true, header + pixels, "chunks without the signature (APNG)"},
        {signature + header + pixels + png_chunk("tEXt", "k") + oversized, true,
         signature + header + pixels + oversized, "a chunk longer than the rest kept as it is"},
        {signature + header + png_chunk("zTxt", "k") + pixels, false, "", "other chunks, other case"},
        {header.substr(0, 11), false, "", "less than a chunk"},
    };
    // Lower-case "zTxt" is a different type and is kept, so that row reports no change. Eleven
    // bytes are less than a chunk's twelve-byte minimum of length, type and checksum.
    for (const png_chunks_case& test : table) {
        SCOPED_TRACE(test.why);
        std::vector<uint8_t> out;
        const auto* bytes = reinterpret_cast<const uint8_t*>(test.in.data());
        EXPECT_EQ(without_inflating_png_chunks(bytes, test.in.size(), out), test.changed);
        EXPECT_EQ(std::string(out.begin(), out.end()), test.out);
    }
}
