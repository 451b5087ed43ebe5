#include "feedback/picture_decoder/picture_checks.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <QtEndian>

#include "core/png_chunks.h"
#include "feedback/decoded_picture.h"

namespace Feedback {

namespace {

// Real encoders write a handful of scans (ten for a progressive colour
// picture); each one costs the decoder a pass over every block.
constexpr int maxJpegScans = 100;

const uchar* at(const QByteArray& bytes, qint64 offset) {
    return reinterpret_cast<const uchar*>(bytes.constData()) + offset;
}

bool startsWith(const QByteArray& bytes, qint64 offset, const char* magic, qint64 magicSize) {
    return offset >= 0 && bytes.size() - offset >= magicSize &&
           std::memcmp(bytes.constData() + offset, magic, std::size_t(magicSize)) == 0;
}

bool allowed(qint64 width, qint64 height) {
    return width >= 0 && height >= 0 && width <= maxPictureSide && height <= maxPictureSide &&
           width * height <= maxPicturePixels;
}

const char pngMagic[] = "\x89PNG\r\n\x1a\n";

// The width and height in a PNG's header chunk at `offset`, which the file
// must begin with.
bool pngHeaderAllowed(const QByteArray& bytes, qint64 offset) {
    if (bytes.size() - offset < 24)
        return true;  // too short to decode at all
    return allowed(qFromBigEndian<quint32>(at(bytes, offset + 16)), qFromBigEndian<quint32>(at(bytes, offset + 20)));
}

QString checkPng(QByteArray& bytes) {
    if (!pngHeaderAllowed(bytes, 0))
        return QStringLiteral("a PNG larger than %1 pixels a side or %2 pixels").arg(maxPictureSide).arg(maxPicturePixels);
    std::vector<uint8_t> kept;
    if (quillmark::without_inflating_png_chunks(at(bytes, 0), std::size_t(bytes.size()), kept))
        bytes = QByteArray(reinterpret_cast<const char*>(kept.data()), int(kept.size()));
    return {};
}

// Skips the data sub-blocks that follow a GIF extension or image: a length
// byte and that many bytes each, up to a zero length.
qint64 afterSubBlocks(const QByteArray& bytes, qint64 position) {
    while (position < bytes.size()) {
        const int length = *at(bytes, position);
        position += 1 + length;
        if (length == 0)
            break;
    }
    return position;
}

qint64 afterColourTable(qint64 position, uchar flags) {
    return (flags & 0x80) ? position + 3 * (qint64(2) << (flags & 7)) : position;
}

// The decoder draws every frame on a canvas of the logical screen's size.
QString checkGif(const QByteArray& bytes) {
    if (bytes.size() < 13)
        return {};
    if (!allowed(qFromLittleEndian<quint16>(at(bytes, 6)), qFromLittleEndian<quint16>(at(bytes, 8))))
        return QStringLiteral("a GIF screen larger than the bounds");
    qint64 position = afterColourTable(13, *at(bytes, 10));
    while (position < bytes.size()) {
        const uchar block = *at(bytes, position);
        if (block == 0x21) {  // extension: a label, then sub-blocks
            position = afterSubBlocks(bytes, position + 2);
        } else if (block == 0x2c) {  // image: its descriptor, colours, code size and data
            if (bytes.size() - position < 10)
                break;
            const qint64 left = qFromLittleEndian<quint16>(at(bytes, position + 1));
            const qint64 top = qFromLittleEndian<quint16>(at(bytes, position + 3));
            const qint64 width = qFromLittleEndian<quint16>(at(bytes, position + 5));
            const qint64 height = qFromLittleEndian<quint16>(at(bytes, position + 7));
            if (!allowed(left + width, top + height))
                return QStringLiteral("a GIF frame beyond the bounds");
            position = afterSubBlocks(bytes, afterColourTable(position + 10, *at(bytes, position + 9)) + 1);
        } else {
            break;  // the trailer, or bytes the decoder refuses
        }
    }
    return {};
}

// Each entry holds a PNG or a device-independent bitmap, whose own header
// gives the size decoded, whatever the directory says.
QString checkIcon(const QByteArray& bytes) {
    if (bytes.size() < 6)
        return {};
    const int count = qFromLittleEndian<quint16>(at(bytes, 4));
    for (int index = 0; index < count; ++index) {
        const qint64 entry = 6 + 16 * qint64(index);
        if (bytes.size() - entry < 16)
            break;
        const qint64 offset = qFromLittleEndian<quint32>(at(bytes, entry + 12));
        if (offset >= bytes.size())
            continue;
        if (startsWith(bytes, offset, pngMagic, 8)) {
            if (!pngHeaderAllowed(bytes, offset))
                return QStringLiteral("an icon entry holding a PNG beyond the bounds");
        } else if (bytes.size() - offset >= 12) {
            // The bitmap's height counts its colours and its mask.
            const qint64 width = std::abs(qint64(qFromLittleEndian<qint32>(at(bytes, offset + 4))));
            const qint64 height = std::abs(qint64(qFromLittleEndian<qint32>(at(bytes, offset + 8))));
            if (!allowed(width, height / 2))
                return QStringLiteral("an icon entry beyond the bounds");
        }
    }
    return {};
}

bool isStartOfFrame(uchar marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool isRestart(uchar marker) {
    return marker >= 0xd0 && marker <= 0xd7;
}

// Where the marker at or after `position` begins, found as the decoder finds
// it: it passes over stray bytes between segments, over fill bytes and over a
// stuffed zero. -1 when the bytes end first.
qint64 nextMarker(const QByteArray& bytes, qint64 position) {
    while (position < bytes.size()) {
        if (*at(bytes, position) != 0xff) {
            ++position;
            continue;
        }
        while (bytes.size() - position >= 2 && *at(bytes, position + 1) == 0xff)
            ++position;
        if (bytes.size() - position < 2)
            break;
        if (*at(bytes, position + 1) != 0)
            return position;
        position += 2;
    }
    return -1;
}

QString checkJpeg(const QByteArray& bytes) {
    int scans = 0;
    qint64 position = 2;
    while ((position = nextMarker(bytes, position)) >= 0) {
        const uchar marker = *at(bytes, position + 1);
        if (marker == 0xd9)
            break;
        if (marker == 0xd8 || marker == 0x01 || isRestart(marker)) {
            position += 2;
            continue;
        }
        if (bytes.size() - position < 4)
            break;
        const qint64 length = qFromBigEndian<quint16>(at(bytes, position + 2));
        if (isStartOfFrame(marker) && bytes.size() - position >= 9 &&
            !allowed(qFromBigEndian<quint16>(at(bytes, position + 7)), qFromBigEndian<quint16>(at(bytes, position + 5))))
            return QStringLiteral("a JPEG larger than the bounds");
        position += 2 + length;
        if (marker != 0xda)
            continue;
        if (++scans > maxJpegScans)
            return QStringLiteral("a JPEG of more than %1 scans").arg(maxJpegScans);
        // The scan's coded data runs to the next marker that is neither a
        // stuffed byte nor a restart.
        while (bytes.size() - position >= 2) {
            const uchar next = *at(bytes, position + 1);
            if (*at(bytes, position) == 0xff && next != 0 && !isRestart(next))
                break;
            ++position;
        }
    }
    return {};
}

}  // namespace

bool pictureSizeAllowed(const QSize& size) {
    return allowed(size.width(), size.height());
}

QString checkPicture(QByteArray& bytes) {
    if (startsWith(bytes, 0, pngMagic, 8))
        return checkPng(bytes);
    if (startsWith(bytes, 0, "GIF87a", 6) || startsWith(bytes, 0, "GIF89a", 6))
        return checkGif(bytes);
    if (startsWith(bytes, 0, "\0\0\1\0", 4) || startsWith(bytes, 0, "\0\0\2\0", 4))
        return checkIcon(bytes);
    if (startsWith(bytes, 0, "\xff\xd8", 2))
        return checkJpeg(bytes);
    return {};
}

}  // namespace Feedback
