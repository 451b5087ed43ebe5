#pragma once
// The offer to move the application into the Applications folder. An install
// folder on Linux is put in place by the package or by the user, and the
// application never moves itself: the call returns at once.

namespace Base {
namespace OSX {

void MoveToApplicationsFolderIfNecessary();

}  // namespace OSX
}  // namespace Base
