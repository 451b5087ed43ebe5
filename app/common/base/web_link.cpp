/*
 * Tells http and https addresses apart from every other scheme, for links that come from outside.
 */
#include "base/web_link.h"

#include <QString>
#include <QUrl>

namespace Base {

bool isWebLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool isWebLink(const QString& url) {
    return isWebLink(QUrl(url, QUrl::TolerantMode));
}

}  // namespace Base
