/*
 * The constructor saves the state that blockSignals(true) returns, and the destructor restores it.
 * A null or already destroyed object is skipped both times.
 */
#include "base/signal_blocker.h"

#include <QObject>

namespace Base {

SignalBlocker::SignalBlocker(QObject* object) : m_object(object) {
    if (m_object)
        m_wasBlocked = m_object->blockSignals(true);
}

SignalBlocker::~SignalBlocker() {
    if (m_object)
        m_object->blockSignals(m_wasBlocked);
}

}  // namespace Base
