#pragma once
// Keeps an exception inside a step of an asynchronous operation from leaving
// the operation without a completion: the step ends the operation with an
// error code instead.

#include <utility>

#include <boost/system/error_code.hpp>

namespace quillmark::http::detail {

// The error that stands for the exception being handled: a system_error's own
// code, not_enough_memory for std::bad_alloc, invalid_argument for
// std::invalid_argument and std::logic_error, io_error for anything else.
// Call only inside a catch block.
boost::system::error_code errorFromCurrentException() noexcept;

// Runs `step`. When it throws before the operation handed itself on (to an
// asynchronous call or to its final handler: `handedOff` set by the step just
// before it does), `fail` ends the operation with the matching error code.
// After the hand-off the operation no longer owns its handler, so the
// exception goes on to whoever runs the I/O context.
template <class Step, class Fail>
void guardedStep(bool& handedOff, Step&& step, Fail&& fail) {
    handedOff = false;
    try {
        std::forward<Step>(step)();
    } catch (...) {
        if (handedOff)
            throw;
        std::forward<Fail>(fail)(errorFromCurrentException());
    }
}

}  // namespace quillmark::http::detail
