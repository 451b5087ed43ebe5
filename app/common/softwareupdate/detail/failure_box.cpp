/*
 * Shows an update failure message; only a result of 0, the first button `viewSite`, opens the
 * site.
 */
#include "softwareupdate/detail/failure_box.h"

#include "softwareupdate/detail/update_links.h"
#include "softwareupdate/qm_message_box.h"

namespace SoftwareUpdate {
namespace detail {

void showFailureBox(const QString& title, const QString& text, const QString& viewSite, const QString& siteUrl) {
    if (QmMessageBox::showMessage(title, text, viewSite) == 0)
        openWebLink(siteUrl);
}

}  // namespace detail
}  // namespace SoftwareUpdate
