#include "softwareupdate/detail/update_links.h"

#include <QDesktopServices>
#include <QUrl>

namespace SoftwareUpdate {
namespace detail {

bool openWebLink(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

QString contactAddress(const QString& contactMail) {
    return QString(contactMail).remove(QStringLiteral("mailto:"), Qt::CaseInsensitive);
}

}  // namespace detail
}  // namespace SoftwareUpdate
