#pragma once
// Placement of widget windows: on the primary screen when a window is not
// wholly on some screen, or over the window the user is working in.

#include <optional>

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace Gui {
namespace Window {

// Centres the widget's frame on the primary screen, unless the frame already
// lies wholly on one screen and force is not set.
void centerInDesktop(QWidget* widget, bool force);

// Centres the widget over the active window, else the focus window (not a
// pop-up), the modal window, the first main window (even hidden) or the first
// visible window. False when there is none; the widget stays where it is.
bool centerInActiveWindow(QWidget* widget, bool useSizeHint);

// The frame position centerInDesktop moves to, or nothing when the frame stays.
// The primary screen's origin is (0, 0) in global coordinates.
std::optional<QPoint> desktopPosition(const QRect& frame, const QList<QRect>& screens, const QSize& primarySize,
                                      bool force);

// Whether more than half of the frame's area lies on one of the screens.
bool mostlyVisible(const QRect& frame, const QList<QRect>& screens);

// Where a window of this size goes on a screen's free area (the area less
// panels and docks): no larger than the area leaves for the window within its
// frame, yet not below the minimum; centred, frame included; and with its
// top-left corner, where the title and the menu bar are, never above or left
// of the area. Returns the geometry of the window within the frame.
QRect fitInto(const QSize& size, const QMargins& frame, const QSize& minimum, const QRect& area);

// The geometry of every screen, the primary one first.
QList<QRect> screenGeometries();

}  // namespace Window
}  // namespace Gui
