/*
 * Keeps named pixmaps in a hash guarded by one mutex and serves them to QML, scaled on request.
 * Each store or read stamps the id with its time and a running count. updateCache drops the least
 * recently used entries beyond the limit, and updatePixmap calls it once its update counter
 * reaches the trim interval.
 */
#include "gui/image_provider.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QMutexLocker>

namespace Base {
namespace Qml {

ImageProvider::ImageProvider(Qt::AspectRatioMode aspectRatioMode)
    : QQuickImageProvider(QQuickImageProvider::Pixmap), m_aspectRatioMode(aspectRatioMode) {}

int ImageProvider::cacheLimit() const {
    QMutexLocker lock(&m_mutex);
    return m_cacheLimit;
}

void ImageProvider::setCacheLimit(int limit) {
    {
        QMutexLocker lock(&m_mutex);
        if (limit == m_cacheLimit)
            return;
        m_cacheLimit = limit;
        // Example: a limit of 100 gives an interval of 50, a limit of 1 gives max(1, 0) = 1, and
        // no limit gives 1000.
        m_trimInterval = limit <= 0 ? 1000 : std::max(1, limit / 2);
    }
    updateCache();
}

void ImageProvider::updatePixmap(const QString& id, const QPixmap& pixmap) {
    bool trim = false;
    {
        QMutexLocker lock(&m_mutex);
        m_pixmaps.insert(id, pixmap);
        m_lastUse.insert(id, {QDateTime::currentMSecsSinceEpoch(), ++m_useCount});
        // Counted under the mutex too, since updates may come from several threads.
        if (m_updatesSinceTrim >= m_trimInterval) {
            m_updatesSinceTrim = 0;
            trim = true;
        } else {
            ++m_updatesSinceTrim;
        }
    }
    // The trim takes the mutex itself.
    if (trim)
        updateCache();
}

void ImageProvider::removePixmap(const QString& id) {
    QMutexLocker lock(&m_mutex);
    m_pixmaps.remove(id);
    m_lastUse.remove(id);
}

bool ImageProvider::containsPixmap(const QString& id) {
    QMutexLocker lock(&m_mutex);
    return m_pixmaps.contains(id);
}

QPixmap ImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) {
    QPixmap pixmap;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_pixmaps.constFind(id);
        if (found != m_pixmaps.constEnd()) {
            pixmap = found.value();
            // A read counts as a use, so pictures in view survive trims.
            m_lastUse.insert(id, {QDateTime::currentMSecsSinceEpoch(), ++m_useCount});
        }
    }
    if (size)
        *size = pixmap.size();
    // Scaling runs outside the lock on the copy; a null pixmap or an incomplete requested size
    // returns the stored copy.
    if (pixmap.width() > 0 && pixmap.height() > 0 && requestedSize.width() > 0 && requestedSize.height() > 0)
        return pixmap.scaled(requestedSize, m_aspectRatioMode, m_transformationMode);
    return pixmap;
}

void ImageProvider::updateCache() {
    QMutexLocker lock(&m_mutex);
    // A limit below 1 keeps everything.
    if (m_cacheLimit < 1 || m_pixmaps.size() <= m_cacheLimit)
        return;
    std::vector<std::pair<LastUse, QString>> byUse;
    byUse.reserve(m_lastUse.size());
    for (auto it = m_lastUse.constBegin(); it != m_lastUse.constEnd(); ++it)
        byUse.emplace_back(it.value(), it.key());
    // Both hashes hold the same ids, so this is positive here: 130 entries with a limit of 100
    // leave 30 to drop.
    const auto excess = byUse.size() - static_cast<size_t>(m_cacheLimit);
    // Only the oldest need ordering among themselves.
    std::nth_element(byUse.begin(), byUse.begin() + excess, byUse.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < excess; ++i) {
        m_pixmaps.remove(byUse[i].second);
        m_lastUse.remove(byUse[i].second);
    }
}

}  // namespace Qml
}  // namespace Base
