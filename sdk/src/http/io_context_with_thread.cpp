#include "http/io_context_with_thread.h"

#include <iostream>
#include <utility>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/core/ref.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/make_shared.hpp>

#include "core/signal_stack.h"

namespace quillmark::http {

namespace {

// The handler comes by value: the thread works with its own copy.
void run(boost::asio::io_context& io, boost::function<void(boost::exception_ptr)> handler) {
    quillmark::ensure_alternate_signal_stack();
    // One guard for the whole loop: a throwing handler then never drops the outstanding work to
    // zero, which would leave the context stopped and every later run() returning at once.
    auto guard = boost::asio::make_work_guard(io);
    for (;;) {
        try {
            const auto executed = io.run();
            std::cout << "IO thread: " << executed << " handlers were executed" << std::endl;
            return;
        } catch (...) {
            const boost::exception_ptr error = boost::current_exception();
            std::cerr << "IO thread exception: " << boost::diagnostic_information(error, true) << std::endl;
            if (handler)
                handler(error);
        }
    }
}

}  // namespace

boost::shared_ptr<IoContextWithThread> IoContextWithThread::create(ExceptionHandler handler) {
    return boost::make_shared<MakeSharedHelper<IoContextWithThread>>(std::move(handler));
}

IoContextWithThread::IoContextWithThread(ExceptionHandler handler)
    : handler_(std::move(handler)),
      io_context_(1),
      thread_(&run, boost::ref(io_context_), boost::cref(handler_)) {}

IoContextWithThread::~IoContextWithThread() {
    io_context_.stop();
    thread_.join();
}

}  // namespace quillmark::http
