#pragma once
// Waiting on an io_context from a test: bounded by a limit that only a hang reaches.

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "support/waiting.h"

namespace qmtest {

// Posts a handler to `io` and waits for it to run on the thread that serves `io`; `ranOn`
// receives that thread's id. False when it did not run in time.
inline bool servedBy(boost::asio::io_context& io, std::thread::id* ranOn = nullptr) {
    auto ran = std::make_shared<std::promise<std::thread::id>>();
    std::future<std::thread::id> id = ran->get_future();
    boost::asio::post(io, [ran] { ran->set_value(std::this_thread::get_id()); });
    if (id.wait_for(kGenerous) != std::future_status::ready)
        return false;
    if (ranOn)
        *ranOn = id.get();
    return true;
}

}  // namespace qmtest
