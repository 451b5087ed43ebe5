#pragma once
// One io_context and the one thread that runs it. Every asynchronous operation
// started through an HTTP context completes here, one handler at a time. The
// thread outlives handlers that throw and is stopped and joined on destruction.

#include <boost/asio/io_context.hpp>
#include <boost/core/noncopyable.hpp>
#include <boost/exception_ptr.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/thread.hpp>

#include "core/make_shared_helper.h"

namespace quillmark::http {

class IoContextWithThread : private boost::noncopyable {
public:
    // Receives, on the I/O thread, every exception that escapes a handler; may be empty, must not throw.
    typedef boost::function<void(boost::exception_ptr)> ExceptionHandler;

    // The thread is running when this returns. Throws boost::thread_resource_error when it cannot start.
    static boost::shared_ptr<IoContextWithThread> create(ExceptionHandler handler);

    // Stops and joins the thread; handlers still queued are destroyed uncalled. Must not run on the
    // I/O thread itself.
    ~IoContextWithThread();

    // For posting work and binding timers and sockets; never run it from outside.
    boost::asio::io_context& ioContext() { return io_context_; }

private:
    friend class MakeSharedHelper<IoContextWithThread>;

    explicit IoContextWithThread(ExceptionHandler handler);

    ExceptionHandler handler_;
    boost::asio::io_context io_context_;
    boost::thread thread_;
};

}  // namespace quillmark::http
