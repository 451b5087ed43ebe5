#pragma once
// The core of every library's registration object: its registration function
// runs once per process, either when the start-up runs it in an order of its
// own before the application object exists, or from the Qt pre-routine that
// the first registration object hands over, inside that object's constructor.

#include <atomic>

#include <QCoreApplication>

namespace Base {

template <void (*registerTypes)()>
struct Registration {
    static void runOnce() {
        static const bool registered = (registerTypes(), true);
        Q_UNUSED(registered)
    }

    // Hands runOnce to Qt as a pre-routine, the first time only.
    static void handOver() {
        static std::atomic<bool> handedOver{false};
        if (!handedOver.exchange(true))
            qAddPreRoutine(&runOnce);
    }
};

}  // namespace Base
