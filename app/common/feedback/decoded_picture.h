#pragma once
// What the picture decoder (picture_decoder/) writes back to the program: a
// header, then the pixels in the machine's own byte order, row after row
// without padding (QImage::Format_ARGB32_Premultiplied). A refused picture
// writes nothing and exits non-zero.

#include <cstdint>

#include <QtGlobal>

namespace Feedback {

// No picture from the network is decoded beyond these: a banner or a logo is
// a few hundred pixels a side.
constexpr int maxPictureSide = 4096;
constexpr qint64 maxPicturePixels = 16 * 1024 * 1024;

struct DecodedPictureHeader {
    char magic[4] = {'Q', 'M', 'P', 'X'};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

}  // namespace Feedback
