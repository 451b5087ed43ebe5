#pragma once
// What a sorter shows about itself in the list of sorters.

#include <QMetaType>

#include "gui/detail/description.h"

namespace Gui {

class SorterDescription : public detail::Description {
    Q_GADGET

public:
    using Description::Description;
};

}  // namespace Gui

Q_DECLARE_METATYPE(Gui::SorterDescription)
