/*
 * Gives a combo box entry its shown text as its string form.
 */
#include "gui/combo_box_item_data.h"

namespace Gui {

QString ComboBoxItemData::toString() const {
    return text;
}

}  // namespace Gui
