// The checks the picture decoder makes before any decoder sees a picture's
// bytes, on any bytes: they walk offsets and lengths that the file states.
// What a check lets through must still begin as it began, and a PNG may only
// lose chunks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "feedback/picture_decoder/picture_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QByteArray before = bytes;
    Feedback::checkPicture(bytes);
    if (bytes.size() > before.size() || bytes.left(8) != before.left(8))
        std::abort();
    return 0;
}
