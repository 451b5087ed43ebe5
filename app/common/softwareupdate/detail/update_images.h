#pragma once
// The pictures of the updater's dialogs, from the library's own resources.

#include <QPixmap>

namespace SoftwareUpdate {
namespace detail {

// Registers the library's resources; a static library's resources are not
// linked in until something refers to them.
void ensureResources();

// The icon of the updater's dialogs and message box, in the screen's
// resolution; null when the resources carry none.
QPixmap messageBoxIcon();

}  // namespace detail
}  // namespace SoftwareUpdate
