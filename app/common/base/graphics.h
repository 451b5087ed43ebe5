#pragma once
// Picture helpers of the dialogs: pixmaps for the screen's scale, tinting, and
// telling JPEG and PNG data apart. The pixmap and icon functions belong to the
// GUI thread.

#include <QByteArray>
#include <QString>

class QColor;
class QIcon;
class QPixmap;

namespace Base {

class Graphics {
public:
    // The picture at its size in pixels, taken through QIcon so that the "@2x"
    // file is used on a high-resolution screen.
    static QPixmap deviceDependentPixmap(const QString& path);
    // The "@2x" variant's path (".png" and ".gif", any case) above ratio 1.
    static QString deviceDependentResource(const QString& path, double ratio);
    // The colour wherever the picture is opaque, its alpha kept.
    static QPixmap colorOverlay(const QPixmap& pixmap, const QColor& color);
    static QIcon colorOverlay(const QIcon& icon, const QColor& color);
    static bool isJpeg(const QByteArray& bytes);
    static bool isPng(const QByteArray& bytes);
};

}  // namespace Base
