#pragma once
// What a filter shows about itself in the list of filters.

#include <QMetaType>

#include "gui/detail/description.h"

namespace Gui {

class FilterDescription : public detail::Description {
    Q_GADGET

public:
    using Description::Description;
};

}  // namespace Gui

Q_DECLARE_METATYPE(Gui::FilterDescription)
