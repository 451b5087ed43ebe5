#pragma once
// The public operations that the HTTP and TLS streams share. Handlers of any
// type are wrapped into one type each before they reach the stream, so that
// the operations behind them are compiled once, in the library.
//
// Derived provides: executor(), lowestLayer() (its TCP socket), and open(),
// readSome() and closeAsync() over the wrapped handlers; it derives from
// HttpBase and befriends this class.

#include <cstddef>
#include <string>
#include <utility>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/system/error_code.hpp>
#include <boost/thread/lock_guard.hpp>

#include "http/detail/completion_handler.h"
#include "http/detail/executor_thread.h"
#include "http/detail/http_base.h"

namespace quillmark::http::detail {

template <class Derived>
class StreamCalls {
public:
    using OpenHandler = CompletionHandler<void(boost::system::error_code)>;
    using ReadHandler = CompletionHandler<void(boost::system::error_code, std::size_t)>;

    // Connects to host and service (a port or a service name) and sends a request for
    // `target`; completes with success once the response header is in, whatever
    // its status. A stream is opened once. Completion: void(error_code).
    template <class Handler>
    void asyncOpen(std::string&& host, std::string&& service, std::string&& target, Handler&& handler) {
        derived().open(std::move(host), std::move(service), std::move(target),
                       OpenHandler(std::forward<Handler>(handler), derived().executor()));
    }

    // One body read at a time. Completion: void(error_code, std::size_t), as
    // HttpBase::asyncReadSome.
    template <class MutableBufferSequence, class Handler>
    void asyncReadSome(const MutableBufferSequence& buffers, Handler&& handler) {
        derived().readSome(
            HttpBase::BufferList(boost::asio::buffer_sequence_begin(buffers), boost::asio::buffer_sequence_end(buffers)),
            ReadHandler(std::forward<Handler>(handler), derived().executor()));
    }

    // Ends the connection and closes it. Completion: void(error_code); not_connected
    // when it was not open.
    template <class Handler>
    void asyncClose(Handler&& handler) {
        derived().closeAsync(OpenHandler(std::forward<Handler>(handler), derived().executor()));
    }

    bool isOpen() const {
        auto& self = const_cast<Derived&>(derived());
        boost::lock_guard<boost::mutex> lock(self.mutex_);
        return self.lowestLayer().is_open();
    }

    // Cancels a pending resolve and closes the socket, without any farewell to the
    // peer; pending operations complete with operation_aborted. Called from another
    // thread than the stream's, it hands the close to the stream's thread and
    // reports success at once: a socket is not safe to use from two threads, and
    // the stream's thread may be starting an operation on it.
    void close(boost::system::error_code& ec) {
        if (!runsHere(derived().executor())) {
            if (auto self = derived().shared_from_this()) {
                boost::asio::post(derived().executor(), [self] {
                    boost::system::error_code ignored;
                    self->closeHere(ignored);
                });
                ec = {};
                return;
            }
        }
        closeHere(ec);
    }

protected:
    StreamCalls() = default;
    ~StreamCalls() = default;

private:
    void closeHere(boost::system::error_code& ec) {
        Derived& self = derived();
        boost::lock_guard<boost::mutex> lock(self.mutex_);
        if (self.resolver_)
            self.resolver_->cancel();
        self.lowestLayer().close(ec);
    }

    Derived& derived() { return static_cast<Derived&>(*this); }
    const Derived& derived() const { return static_cast<const Derived&>(*this); }
};

}  // namespace quillmark::http::detail
