/*
 * Follows a chain from window to screen to pixel ratio. setWindow() follows the window's
 * screenChanged, resetScreen() moves the geometry connections to the current screen, and each
 * change notifies devicePixelRatio. Both pointers are QPointers, so a deleted window or screen
 * reads as null and the ratio falls back.
 */
#include "base/qml/screen.h"

#include <QGuiApplication>

namespace Base {
namespace Qml {

Screen::Screen(QObject* parent) : QObject(parent) {}

QWindow* Screen::window() const {
    return m_window;
}

void Screen::setWindow(QWindow* window) {
    if (m_window == window)
        return;
    // Drops the old window's connection first, so a former window no longer resets the screen.
    disconnect(m_windowScreenConnection);
    m_window = window;
    if (window)
        m_windowScreenConnection = connect(window, &QWindow::screenChanged, this, &Screen::resetScreen);
    emit windowChanged();
    resetScreen();
}

double Screen::devicePixelRatio() const {
    if (m_screen)
        return m_screen->devicePixelRatio();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return app->devicePixelRatio();
    return 1.0;
}

void Screen::resetScreen() {
    // The old screen's connections go before the new ones are made, so no screen stays connected
    // twice or after the window has moved.
    disconnect(m_geometryConnection);
    disconnect(m_virtualGeometryConnection);
    m_screen = m_window ? m_window->screen() : nullptr;
    if (m_screen) {
        m_geometryConnection = connect(m_screen, &QScreen::geometryChanged, this, &Screen::updateProperties);
        m_virtualGeometryConnection =
            connect(m_screen, &QScreen::virtualGeometryChanged, this, &Screen::updateProperties);
    }
    // Notifies even when the ratio did not change; bindings then read the same value again.
    emit devicePixelRatioChanged();
}

void Screen::updateProperties() {
    emit devicePixelRatioChanged();
}

}  // namespace Qml
}  // namespace Base
