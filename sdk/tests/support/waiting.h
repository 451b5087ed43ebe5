#pragma once
// Waiting for something another thread does: bounded by a limit that only a
// hang reaches, never by a guess at how long it should take.

#include <chrono>
#include <thread>

namespace qmtest {

// Sanitizers on a loaded machine are slow, never this slow.
const auto kGenerous = std::chrono::seconds(60);

// True once `predicate` holds; false when the limit passes first.
template <class Predicate>
bool eventually(Predicate predicate) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace qmtest
