#pragma once
// Where an update lives while it is prepared, and whether the running bundle
// can be replaced without administrator rights.

#include <QString>

namespace SoftwareUpdate {
namespace detail {

// The application-data folder plus "SoftwareUpdate"; empty when there is no
// such folder. Not created here.
QString tempDirectory();

// Whether the current user cannot write into the running executable's folder.
bool needAdmin();

}  // namespace detail
}  // namespace SoftwareUpdate
