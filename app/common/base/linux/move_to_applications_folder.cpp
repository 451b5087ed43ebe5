#include "base/linux/move_to_applications_folder.h"

namespace Base {
namespace OSX {

void MoveToApplicationsFolderIfNecessary() {}

}  // namespace OSX
}  // namespace Base
