/*
 * Holds a filter's or sorter's title and text as constant values that QML reads.
 */
#include "gui/detail/description.h"

namespace Gui {
namespace detail {

Description::Description(const QString& title, const QString& text) : m_title(title), m_text(text) {}

QString Description::title() const {
    return m_title;
}

QString Description::text() const {
    return m_text;
}

}  // namespace detail
}  // namespace Gui
