#pragma once
// Forwards an engine's image requests to a provider owned elsewhere, so that a
// window's engine can own and delete its provider while the pictures' owner
// keeps the real one.

#include <QQuickImageProvider>

namespace Base {
namespace Qml {

class ProxyImageProvider : public QQuickImageProvider {
public:
    // provider must outlive this object; it is not owned.
    explicit ProxyImageProvider(QQuickImageProvider* provider);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QQuickImageProvider* m_provider;
};

}  // namespace Qml
}  // namespace Base
