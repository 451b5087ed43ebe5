#pragma once
// The product's fixed identity, as the entry point hands it to the start-up.

#include "gui/apputils/application_desc.h"

namespace Audrel {

AppUtils::ApplicationDesc productDescription();

}  // namespace Audrel
