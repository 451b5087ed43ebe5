/*
 * Passes every image and pixmap request to the wrapped provider with the same id and size
 * arguments.
 */
#include "gui/proxy_image_provider.h"

namespace Base {
namespace Qml {

// The proxy takes the wrapped provider's image type, so the engine asks the proxy in the same form
// it would ask the real provider.
ProxyImageProvider::ProxyImageProvider(QQuickImageProvider* provider)
    : QQuickImageProvider(provider->imageType()), m_provider(provider) {}

QImage ProxyImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    return m_provider->requestImage(id, size, requestedSize);
}

QPixmap ProxyImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) {
    return m_provider->requestPixmap(id, size, requestedSize);
}

}  // namespace Qml
}  // namespace Base
