#pragma once
// The failure message of the two update controllers, worded by each in its
// own translation context.

#include <QString>

namespace SoftwareUpdate {
namespace detail {

// Shows `title` and `text` with the buttons `viewSite` and "Close"; the first
// opens `siteUrl` in the browser.
void showFailureBox(const QString& title, const QString& text, const QString& viewSite, const QString& siteUrl);

}  // namespace detail
}  // namespace SoftwareUpdate
