// The picture decoder: reads a picture that came from the network on its
// standard input, decodes it with Qt's readers (any format Qt recognises),
// fits it into the box its arguments give and writes the pixels to its
// standard output (decoded_picture.h). It runs as a process of its own under
// limits of processor time and memory set before it reads a byte, so that no
// decoder fault, named or not, costs the program more than this process: the
// program kills it when it quits or when it takes too long.
//
//   picture-decoder WIDTH HEIGHT
//
// Exit status 0 with the pixels written; 1 for a refused or undecodable
// picture; 2 for a wrong call.

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include "feedback/decoded_picture.h"
#include "feedback/picture_decoder/picture_checks.h"

namespace {

// The downloads themselves stop at 32 MiB.
constexpr qint64 maxInputBytes = qint64(32) << 20;

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QM_SANITIZED_DECODER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QM_SANITIZED_DECODER 1
#endif

// A picture within the bounds decodes in a fraction of a second (a 4096 x 4096
// one in about half of one). A sanitizer's checks and its allocator make the
// same picture cost two to three times that, more on a crowded machine.
#ifdef QM_SANITIZED_DECODER
constexpr rlim_t processorSeconds = 4;
#else
constexpr rlim_t processorSeconds = 1;
// A few times the largest picture within the bounds (64 MiB decoded), so that
// the decoder's own copies fit; far below what a hostile picture asks for.
constexpr rlim_t memoryLimit = rlim_t(256) << 20;
#endif

void limitResources() {
    // Past the soft limit the kernel sends SIGXCPU, which ends the process;
    // SIGKILL a second later in case it is caught.
    const rlimit processor{processorSeconds, processorSeconds + 1};
    setrlimit(RLIMIT_CPU, &processor);
#ifndef QM_SANITIZED_DECODER
    // A sanitizer maps terabytes of shadow memory at its start: its builds
    // rely on the checks and the processor limit alone.
    const rlimit memory{memoryLimit, memoryLimit};
    setrlimit(RLIMIT_DATA, &memory);
#endif
    const rlimit noFiles{0, 0};
    setrlimit(RLIMIT_FSIZE, &noFiles);
    setrlimit(RLIMIT_CORE, &noFiles);
    // Gone with the program that started it, holding none of its files.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close_range(STDERR_FILENO + 1, ~0U, 0);
}

bool readInput(QByteArray& bytes) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (bytes.size() + got > maxInputBytes)
            return false;
        bytes.append(chunk, int(got));
    }
}

bool writeAll(const void* data, std::size_t size) {
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(STDOUT_FILENO, next, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        size -= std::size_t(written);
    }
    return true;
}

QImage decode(QByteArray& bytes) {
    if (!Feedback::checkPicture(bytes).isEmpty())
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Formats whose header states the size they decode are refused on it.
    if (!Feedback::pictureSizeAllowed(reader.size()))
        return {};
    QImage image = reader.read();
    // Checked again on what the decoder made.
    if (image.isNull() || !Feedback::pictureSizeAllowed(image.size()))
        return {};
    return image;
}

// The largest result, in pixels, that is smoothed by area: from a copy
// sampled to four times its size (16 samples to each pixel), at most 4
// megapixels. A larger one, a banner on a large screen, is drawn bilinear
// straight from the picture (4 samples to each pixel): a sampled copy of a
// 4096 x 4096 picture for it would cost the decoder most of its second.
constexpr qint64 maxAreaSmoothedPixels = 512 * 512;

// `image` scaled down into `box`, keeping its shape.
QImage fitted(const QImage& image, const QSize& box) {
    // A sliver keeps a pixel of its thin side.
    const QSize size = image.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (qint64(size.width()) * size.height() <= maxAreaSmoothedPixels) {
        const QSize sampled = size * 4;
        if (image.width() <= sampled.width() || image.height() <= sampled.height())
            return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image.scaled(sampled, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    painter.end();
    return result;
}

int run(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const int boxWidth = std::atoi(argv[1]);
    const int boxHeight = std::atoi(argv[2]);
    if (boxWidth < 1 || boxHeight < 1 || boxWidth > Feedback::maxPictureSide || boxHeight > Feedback::maxPictureSide)
        return 2;
    QByteArray bytes;
    if (!readInput(bytes))
        return 1;
    QImage image = decode(bytes);
    if (image.isNull())
        return 1;
    if (image.width() > boxWidth || image.height() > boxHeight)
        image = fitted(image, QSize(boxWidth, boxHeight));
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return 1;
    Feedback::DecodedPictureHeader header;
    header.width = std::uint32_t(image.width());
    header.height = std::uint32_t(image.height());
    if (!writeAll(&header, sizeof header))
        return 1;
    for (int row = 0; row < image.height(); ++row)
        if (!writeAll(image.constScanLine(row), std::size_t(image.width()) * 4))
            return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    limitResources();
    // Nothing is left to tidy: the pixels went out through a descriptor, and
    // the sanitized builds' leak check at exit would only find Qt's plugins.
    std::_Exit(run(argc, argv));
}
