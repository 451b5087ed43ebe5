#include "gui/linux/mac_scroll_style.h"

namespace Gui {
namespace OSX {

MacScrollStyle::MacScrollStyle(QObject* parent) : QObject(parent) {}

MacScrollStyle::Style MacScrollStyle::style() const {
    return Basic;
}

}  // namespace OSX
}  // namespace Gui
