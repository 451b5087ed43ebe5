/*
 * Picks the decoder from the first bytes and asks it for the declared size without decoding.
 * Pixels are decoded only when both sides and the area are within the bounds; any refusal gives a
 * null QImage.
 */
#include "feedback/bounded_picture.h"

#include <cstring>
#include <limits>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace Feedback {

namespace {

bool startsWith(const char* data, qsizetype size, const char* magic, qsizetype magicSize) {
    return size >= magicSize && std::memcmp(data, magic, std::size_t(magicSize)) == 0;
}

// Told by the first bytes, so that no other reader is ever tried on them.
QByteArray formatOf(const char* data, qsizetype size) {
    if (startsWith(data, size, "\x89PNG\r\n\x1a\n", 8))
        return QByteArrayLiteral("png");
    if (startsWith(data, size, "\xff\xd8\xff", 3))
        return QByteArrayLiteral("jpeg");
    if (startsWith(data, size, "GIF87a", 6) || startsWith(data, size, "GIF89a", 6))
        return QByteArrayLiteral("gif");
    return QByteArray();
}

}  // namespace

QImage readBoundedPicture(const char* data, qsizetype size) {
    const QByteArray format = formatOf(data, size);
    // QByteArray::fromRawData takes an int length, so larger inputs are refused.
    if (format.isEmpty() || size > std::numeric_limits<int>::max())
        return QImage();
    // fromRawData wraps `data` without copying it, so `data` must stay alive until read() returns.
    QByteArray bytes = QByteArray::fromRawData(data, int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Auto-detection is off so the reader uses only the format the bytes matched.
    reader.setAutoDetectImageFormat(false);
    const QSize declared = reader.size();
    // The area is computed in qint64; 4096x4096 gives 16777216, exactly maxPicturePixels, so that
    // size is still accepted.
    if (!declared.isValid() || declared.width() > maxPictureSide || declared.height() > maxPictureSide ||
        qint64(declared.width()) * declared.height() > maxPicturePixels)
        return QImage();
    return reader.read();
}

}  // namespace Feedback
