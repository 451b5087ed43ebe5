#pragma once
// A thread-safe store of in-memory pixmaps that QML reads as an image provider
// ("image://<name>/<id>"). An optional limit keeps the most recently used
// pictures; the trim runs once per interval of updates (half the limit), so
// between trims the store may hold up to the limit plus that interval.

#include <utility>

#include <QHash>
#include <QMetaType>
#include <QMutex>
#include <QPixmap>
#include <QQuickImageProvider>
#include <QString>

namespace Base {
namespace Qml {

class ImageProvider : public QQuickImageProvider {
public:
    explicit ImageProvider(Qt::AspectRatioMode aspectRatioMode);

    int cacheLimit() const;
    // A limit of 0 or below keeps every picture. Changing the limit trims at once.
    void setCacheLimit(int limit);

    void updatePixmap(const QString& id, const QPixmap& pixmap);
    void removePixmap(const QString& id);
    bool containsPixmap(const QString& id);

    // An unknown id gives a null pixmap. size receives the stored size; a
    // requested size with a positive width and height scales the copy.
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

    void updateCache();

private:
    QHash<QString, QPixmap> m_pixmaps;
    // Milliseconds since the epoch, then a use count that orders uses within
    // the same millisecond.
    using LastUse = std::pair<qint64, quint64>;
    QHash<QString, LastUse> m_lastUse;
    quint64 m_useCount = 0;
    int m_cacheLimit = -1;
    int m_trimInterval = 1000;
    int m_updatesSinceTrim = 0;
    Qt::TransformationMode m_transformationMode = Qt::SmoothTransformation;
    Qt::AspectRatioMode m_aspectRatioMode;
    mutable QMutex m_mutex;
};

}  // namespace Qml
}  // namespace Base

// View models expose their providers as QQuickImageProvider* properties.
Q_DECLARE_METATYPE(QQuickImageProvider*)
