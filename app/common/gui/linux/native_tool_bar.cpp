/*
 * Keeps a toolbar's contents without showing one: every add appends one string to the entries in
 * call order, but only actions go into the action list, so the two lists line up by index only
 * until a separator or space is added.
 */
#include "gui/linux/native_tool_bar.h"

#include <QAction>

namespace Mvvm {
namespace Qml {

NativeToolBar::NativeToolBar(QObject* parent) : QObject(parent) {}

void NativeToolBar::setIconSize(const QSize&) {}

void NativeToolBar::addAction(QAction* action) {
    m_entries << action->text();
    m_actions << action;
}

void NativeToolBar::addSeparator() {
    m_entries << QStringLiteral("|");
}

void NativeToolBar::addFlexibleSpace() {
    m_entries << QStringLiteral("-");
}

void NativeToolBar::showInWindow(QWindow*) {}

void NativeToolBar::removeFromWindow(QWindow*) {}

QStringList NativeToolBar::entries() const {
    return m_entries;
}

QList<QAction*> NativeToolBar::actions() const {
    return m_actions;
}

}  // namespace Qml
}  // namespace Mvvm
