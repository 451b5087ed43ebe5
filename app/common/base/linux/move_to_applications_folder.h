#pragma once
// The offer to move the application's tree (the folder above bin/) into an
// Applications folder, made before any window exists when the tree was started
// from the Downloads folder or from removable or read-only media, where the
// updater could not replace it. Ends the process after a move, or after
// handing over to a copy already running there; otherwise returns.

namespace Base {
namespace OSX {

void MoveToApplicationsFolderIfNecessary();

}  // namespace OSX
}  // namespace Base
