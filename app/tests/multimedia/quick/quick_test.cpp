#include <QImage>
#include <QObject>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QVariantList>
#include <QtQuickTest>

#include "media/media_file.h"
#include "media_fixtures.h"
#include "multimedia/qml/meta_type_init.h"
#include "multimedia/qml/video_surface.h"

namespace {

const Multimedia::Qml::MetaTypeInit registration;

bool isBlack(QRgb pixel) { return qGray(pixel) < 32; }

}  // namespace

// Gives the QML tests pictures decoded from ffmpeg-made files and reads what a
// surface paints.
class SurfaceProbe : public QObject {
    Q_OBJECT

public:
    // A one-colour picture file of the size "WxH" (made once).
    Q_INVOKABLE QString pictureFile(const QString& size) {
        const QString path = m_files.filePath(size + QStringLiteral(".avi"));
        if (!QFile::exists(path) && !multimediatest::makeVideo(path, size, QStringLiteral("white")))
            return {};
        return path;
    }

    // Shows the file's picture, decoded as RGB24 at its own size.
    Q_INVOKABLE bool show(QObject* surface, const QString& path, int width, int height) {
        auto* target = qobject_cast<Multimedia::Qml::VideoSurface*>(surface);
        if (!target)
            return false;
        try {
            using namespace quillmark::media;
            const auto picture = media_file::receive_thumbnail(media_file::open(path.toStdString()), -1,
                                                               static_cast<dt_pixel_format_t>(2), width, height);
            target->resetVideoData(picture);
            return picture != nullptr;
        } catch (...) {
            return false;
        }
    }

    // The black rows above and below and columns left and right of the
    // painted picture, through the middle of the item; all of it when nothing
    // but black is painted.
    Q_INVOKABLE QVariantList bars(QObject* surface) {
        auto* target = qobject_cast<Multimedia::Qml::VideoSurface*>(surface);
        if (!target)
            return {};
        QImage image(static_cast<int>(target->width()), static_cast<int>(target->height()), QImage::Format_RGB32);
        image.fill(Qt::red);
        {
            QPainter painter(&image);
            target->paint(&painter);
        }
        const int midX = image.width() / 2;
        const int midY = image.height() / 2;
        int top = 0;
        while (top < image.height() && isBlack(image.pixel(midX, top)))
            ++top;
        int bottom = 0;
        while (bottom < image.height() && isBlack(image.pixel(midX, image.height() - 1 - bottom)))
            ++bottom;
        int left = 0;
        while (left < image.width() && isBlack(image.pixel(left, midY)))
            ++left;
        int right = 0;
        while (right < image.width() && isBlack(image.pixel(image.width() - 1 - right, midY)))
            ++right;
        return {top, bottom, left, right};
    }

private:
    QTemporaryDir m_files;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { engine->rootContext()->setContextProperty("surfaceProbe", &m_probe); }

private:
    SurfaceProbe m_probe;
};

QUICK_TEST_MAIN_WITH_SETUP(multimedia_quick, Setup)
#include "quick_test.moc"
