#pragma once
// Decodes a picture that came from the network only when what the decoder
// will produce is small: a picture may declare any size in a few bytes, and a
// container (an icon, a cursor) may hold a picture far larger than its own
// header says. So only PNG, JPEG and GIF are read, whose header gives the size
// the decoder produces, and only up to 4096 pixels a side and 16 megapixels.
// Anything else is a null image.

#include <QImage>
#include <QtGlobal>

namespace Feedback {

constexpr int maxPictureSide = 4096;
constexpr qint64 maxPicturePixels = 16 * 1024 * 1024;

QImage readBoundedPicture(const char* data, qsizetype size);

}  // namespace Feedback
