/*
 * Paints the picture last given to resetVideoData. Each paint fills the item black, wraps the
 * picture's bytes in a QImage when there is none yet, and draws it into the largest centred
 * rectangle with the image's aspect ratio.
 */
#include "multimedia/qml/video_surface.h"

#include <QPainter>

namespace Multimedia {
namespace Qml {

VideoSurface::VideoSurface(QQuickItem* parent) : QQuickPaintedItem(parent) {}

VideoSurface::~VideoSurface() = default;

void VideoSurface::resetVideoData(boost::shared_ptr<quillmark::media::video_data> picture) {
    if (picture == m_picture)
        return;
    // The old image points into the previous picture's bytes, so it is dropped before the
    // assignment that may free them.
    m_image.reset();
    m_picture = std::move(picture);
    update();
}

void VideoSurface::paint(QPainter* painter) {
    const int itemWidth = static_cast<int>(width());
    const int itemHeight = static_cast<int>(height());
    painter->fillRect(0, 0, itemWidth, itemHeight, Qt::black);
    // The image is built only on the first paint after a change, and is reused until the picture
    // changes again.
    if (m_picture && !m_image) {
        m_image = std::make_unique<QImage>(m_picture->get_data(), m_picture->get_width(), m_picture->get_height(),
                                           m_picture->get_line_size(0), QImage::Format_RGB888);
    }
    if (!m_image || m_image->isNull())
        return;
    const int imageWidth = m_image->width();
    const int imageHeight = m_image->height();
    QRect target;
    // For an item wider than the image, the target takes the full height and is centred
    // horizontally. For example, a 400x100 item and a 200x100 image give a target 200 wide at x
    // 100.
    if (width() / height() > static_cast<double>(imageWidth) / imageHeight) {
        const int targetWidth = imageWidth * itemHeight / imageHeight;
        target = QRect(static_cast<int>((itemWidth - targetWidth) * 0.5), 0, targetWidth, itemHeight);
    } else {
        // Otherwise the target takes the full width and is centred vertically. For example, a
        // 100x400 item and a 200x100 image give a target 50 high at y 175.
        const int targetHeight = imageHeight * itemWidth / imageWidth;
        target = QRect(0, static_cast<int>((itemHeight - targetHeight) * 0.5), itemWidth, targetHeight);
    }
    painter->drawImage(target, *m_image);
}

}  // namespace Qml
}  // namespace Multimedia
