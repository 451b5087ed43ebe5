/*
 * Computes window placements as pure functions over rectangles and applies them to widgets using
 * the live screens and windows. centerInDesktop feeds the frame and screen geometries to
 * desktopPosition, and centerInActiveWindow centres on the frame that referenceFrame picks.
 */
#include "gui/window.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace Gui {
namespace Window {

namespace {

std::optional<QRect> referenceFrame() {
    if (QWidget* active = QApplication::activeWindow())
        return active->frameGeometry();
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus && focus->type() != Qt::Popup)
        return focus->frameGeometry();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal->frameGeometry();
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget* topLevel : topLevels) {
        if (qobject_cast<QMainWindow*>(topLevel))
            return topLevel->frameGeometry();
    }
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (window->isVisible())
            return window->frameGeometry();
    }
    return std::nullopt;
}

}  // namespace

std::optional<QPoint> desktopPosition(const QRect& frame, const QList<QRect>& screens, const QSize& primarySize,
                                      bool force) {
    if (!force) {
        for (const QRect& screen : screens) {
            if (screen.contains(frame))
                return std::nullopt;
        }
    }
    // Only the frame's size matters: an 800x600 frame on a 1920x1080 primary screen goes to (560,
    // 240).
    return QPoint((primarySize.width() - frame.width()) / 2, (primarySize.height() - frame.height()) / 2);
}

bool mostlyVisible(const QRect& frame, const QList<QRect>& screens) {
    // 64-bit products keep large frames from overflowing int.
    const qint64 area = qint64(frame.width()) * frame.height();
    if (frame.isEmpty())
        return false;
    for (const QRect& screen : screens) {
        const QRect shown = screen.intersected(frame);
        // Strictly more than half: a frame split evenly across two screens is not mostly visible.
        if (!shown.isEmpty() && 2 * qint64(shown.width()) * shown.height() > area)
            return true;
    }
    return false;
}

QRect fitInto(const QSize& size, const QMargins& frame, const QSize& minimum, const QRect& area) {
    const QSize room = area.size().shrunkBy(frame);
    // Shrunk to the room left inside the frame, then raised to the minimum, which wins even if it
    // no longer fits.
    const QSize fitted = size.boundedTo(room).expandedTo(minimum);
    const QSize outer = fitted.grownBy(frame);
    const QPoint centred = area.topLeft() + QPoint((area.width() - outer.width()) / 2,
                                                   (area.height() - outer.height()) / 2);
    // E.g. area (0,0) 1000x800, margins left 10, top 30, right 10, bottom 10, size 2000x500: room
    // 980x760, fitted 980x500, outer 1000x540, centred (0,130), result (10,160) 980x500. An outer
    // size larger than the area centres to negative offsets, which are clamped here so the
    // overflow goes right and down.
    const QPoint corner(std::max(centred.x(), area.left()), std::max(centred.y(), area.top()));
    return QRect(corner + QPoint(frame.left(), frame.top()), fitted);
}

QList<QRect> screenGeometries() {
    QList<QRect> screens;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (const QScreen* screen : all)
        screens << screen->geometry();
    return screens;
}

void centerInDesktop(QWidget* widget, bool force) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!widget || !primary)
        return;
    if (const auto position = desktopPosition(widget->frameGeometry(), screenGeometries(), primary->size(), force))
        widget->move(*position);
}

bool centerInActiveWindow(QWidget* widget, bool useSizeHint) {
    if (!widget)
        return false;
    const QSize size = useSizeHint ? widget->sizeHint() : widget->frameSize();
    const auto reference = referenceFrame();
    if (!reference)
        return false;
    // QRect::center() halves with Qt's inclusive right and bottom edges.
    widget->move(reference->center() - QPoint(size.width() / 2, size.height() / 2));
    return true;
}

}  // namespace Window
}  // namespace Gui
