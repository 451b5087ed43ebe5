/*
 * Pushes and pops Qt's application override cursor; each set pushes a new entry, so nested sets
 * need as many restores.
 */
#include "gui/qml/global_cursor_shape.h"

#include <QCursor>
#include <QGuiApplication>

namespace Gui {
namespace Qml {

GlobalCursorShape::GlobalCursorShape(QObject* parent) : QObject(parent) {}

void GlobalCursorShape::setGlobalCursorShape(Qt::CursorShape shape) {
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

void GlobalCursorShape::restoreCursorShape() {
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace Qml
}  // namespace Gui
