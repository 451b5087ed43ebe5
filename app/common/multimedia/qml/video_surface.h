#pragma once
// A QML item that paints one decoded RGB24 picture scaled to fit, keeping its
// aspect ratio, with black bars on the free sides.

#include <memory>

#include <QImage>
#include <QQuickPaintedItem>

#include <boost/shared_ptr.hpp>

#include "media/video_data.h"

namespace Multimedia {
namespace Qml {

class VideoSurface : public QQuickPaintedItem {
    Q_OBJECT

public:
    explicit VideoSurface(QQuickItem* parent = nullptr);
    ~VideoSurface() override;

    // The picture's bytes must stay as they are while it is shown; a caller
    // that changes them in place sets the picture again.
    void resetVideoData(boost::shared_ptr<quillmark::media::video_data> picture);

    void paint(QPainter* painter) override;

private:
    boost::shared_ptr<quillmark::media::video_data> m_picture;
    // Wraps the picture's bytes without copying them.
    std::unique_ptr<QImage> m_image;
};

}  // namespace Qml
}  // namespace Multimedia
