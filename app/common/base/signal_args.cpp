/*
 * sender() reads the guarded pointer, which is null once the sender is destroyed.
 */
#include "base/signal_args.h"

namespace Base {

SignalArgs::SignalArgs(QObject* sender) : m_sender(sender) {}

QObject* SignalArgs::sender() const {
    return m_sender.data();
}

}  // namespace Base
