/*
 * Holds an enabled flag and an optional callback that trigger runs before emitting triggered;
 * while the action is disabled, trigger does nothing.
 */
#include "base/action.h"

#include <utility>

namespace Base {

Action::Action(QObject* parent) : QObject(parent) {}

Action::Action(std::function<void()> callback, QObject* parent)
    : QObject(parent), m_callback(std::move(callback)) {}

bool Action::isEnabled() const {
    return m_enabled;
}

void Action::setEnabled(bool enabled) {
    // Setting the same value emits nothing, so QML bindings see only real changes.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

void Action::setCallback(std::function<void()> callback) {
    m_callback = std::move(callback);
}

void Action::trigger() {
    if (!m_enabled)
        return;
    if (m_callback)
        m_callback();
    emit triggered();
}

}  // namespace Base
