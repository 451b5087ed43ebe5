/*
 * Builds the dialogs' pictures: scale variants are chosen through the "@2x" file name, and tinting
 * paints over each pixmap or each available icon size.
 */
#include "base/graphics.h"

#include <QColor>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace Base {

QPixmap Graphics::deviceDependentPixmap(const QString& path) {
    // QImageReader reads only the header, so the size is that of the file at the given path.
    const QSize size = QImageReader(path).size();
    return QIcon(path).pixmap(size, QIcon::Normal, QIcon::Off);
}

QString Graphics::deviceDependentResource(const QString& path, double ratio) {
    if (ratio <= 1.0)
        return path;
    QString result = path;
    result.replace(QStringLiteral(".png"), QStringLiteral("@2x.png"), Qt::CaseInsensitive);
    result.replace(QStringLiteral(".gif"), QStringLiteral("@2x.gif"), Qt::CaseInsensitive);
    return result;
}

QPixmap Graphics::colorOverlay(const QPixmap& pixmap, const QColor& color) {
    QPixmap result = pixmap;
    if (result.isNull())
        return result;
    QPainter painter(&result);
    // SourceIn keeps the picture's alpha and takes the colour, so transparent pixels stay
    // transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

QIcon Graphics::colorOverlay(const QIcon& icon, const QColor& color) {
    QIcon result;
    // An icon with no available sizes gives an empty icon.
    for (const QSize& size : icon.availableSizes(QIcon::Normal, QIcon::Off))
        result.addPixmap(colorOverlay(icon.pixmap(size, QIcon::Normal, QIcon::Off), color), QIcon::Normal, QIcon::Off);
    return result;
}

bool Graphics::isJpeg(const QByteArray& bytes) {
    if (bytes.size() < 5)
        return false;
    const auto byte = [&bytes](int at) { return static_cast<unsigned char>(bytes.at(at)); };
    return byte(0) == 0xFF && byte(1) == 0xD8 && byte(2) == 0xFF && (byte(3) == 0xE0 || byte(3) == 0x01);
}

bool Graphics::isPng(const QByteArray& bytes) {
    static const QByteArray signature("\x89PNG\r\n\x1A\n", 8);
    return bytes.size() >= 9 && bytes.startsWith(signature);
}

}  // namespace Base
