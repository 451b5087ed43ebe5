#pragma once
// Where an update lives while it is prepared, how reports leave out the
// user's folders, and whether the running bundle can be replaced without
// administrator rights.

#include <QString>

namespace SoftwareUpdate {
namespace detail {

// The application-data folder plus "SoftwareUpdate"; empty when there is no
// such folder. Not created here.
QString tempDirectory();

// `text` with the update folder and the home folder replaced by placeholders,
// for reports that leave this machine.
QString withoutUserFolders(QString text);

// Whether the current user cannot write into the running executable's folder.
bool needAdmin();

}  // namespace detail
}  // namespace SoftwareUpdate
