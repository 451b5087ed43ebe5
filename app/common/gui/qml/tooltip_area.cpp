/*
 * Shows the item's text as a tool tip once the pointer has stayed over it for kShowDelayMs.
 * Entering starts a single-shot timer, leaving stops it, and the timer's timeout shows the text at
 * the cursor. The text is read when the timer fires, so a setText during the wait shows the new
 * text.
 */
#include "gui/qml/tooltip_area.h"

#include <QCursor>
#include <QToolTip>

namespace Gui {
namespace Qml {

namespace {

const int kShowDelayMs = 1000;

}  // namespace

TooltipArea::TooltipArea(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptHoverEvents(true);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TooltipArea::timeout);
}

QString TooltipArea::text() const {
    return m_text;
}

void TooltipArea::setText(const QString& text) {
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

bool TooltipArea::containsMouse() const {
    return m_containsMouse;
}

void TooltipArea::showToolTip(const QString& text) const {
    QToolTip::showText(QCursor::pos(), text);
}

void TooltipArea::timeout() {
    showToolTip(m_text);
}

void TooltipArea::hoverEnterEvent(QHoverEvent* event) {
    // Restarting the timer on each entry makes the delay count from the latest entry.
    m_timer.start(kShowDelayMs);
    m_containsMouse = true;
    emit containsMouseChanged();
    QQuickItem::hoverEnterEvent(event);
}

void TooltipArea::hoverLeaveEvent(QHoverEvent* event) {
    // A tip already shown is left to Qt to hide.
    m_timer.stop();
    m_containsMouse = false;
    emit containsMouseChanged();
    QQuickItem::hoverLeaveEvent(event);
}

}  // namespace Qml
}  // namespace Gui
