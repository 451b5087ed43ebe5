/*
 * Hands the desktop only addresses that pass the web-link checks, and strips mail prefixes from
 * the support address for display.
 */
#include "softwareupdate/detail/update_links.h"

#include <QDesktopServices>
#include <QUrl>

#include "base/web_link.h"

namespace SoftwareUpdate {
namespace detail {

bool openWebLink(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    // An address without a host, such as "http:foo", is refused.
    if (!url.isValid() || url.host().isEmpty() || !Base::isWebLink(url))
        return false;
    return QDesktopServices::openUrl(url);
}

QString contactAddress(const QString& contactMail) {
    return QString(contactMail).remove(QStringLiteral("mailto:"), Qt::CaseInsensitive);
}

}  // namespace detail
}  // namespace SoftwareUpdate
