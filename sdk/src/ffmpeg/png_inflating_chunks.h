#pragma once
// PNG pictures inside media files (a cover in an MP3 or MP4, a PNG or APNG
// video stream) may carry text and colour-profile chunks, which FFmpeg's
// decoders inflate into metadata with no bound: a few hundred kilobytes of
// them become gigabytes. Nothing here reads that metadata, so those chunks are
// left out before a decoder sees the bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillmark {
namespace media {

// `data` without its tEXt, zTXt, iTXt and iCCP chunks, into `out`: a PNG file,
// or a run of chunks without the signature as APNG packets and extradata come.
// False, and `out` untouched, when there is none to leave out. Bytes from a
// chunk that does not fit on are kept as they are, for the decoder to judge.
bool without_inflating_png_chunks(const uint8_t* data, std::size_t size, std::vector<uint8_t>& out);

}  // namespace media
}  // namespace quillmark
