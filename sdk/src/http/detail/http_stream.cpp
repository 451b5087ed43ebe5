/*
 * Runs an HTTP stream over a plain TCP socket. open drives OpenCoro, which connects through
 * HttpBase and then has ReadHeadersCoro write the request and read the response header; closeAsync
 * builds CloseCoro, which shuts down and closes the socket inside its constructor. Neither
 * coroutine keeps a strong pointer across a step: OpenCoro receives the stream from its base at
 * each step and CloseCoro only checks a weak pointer. The public entry points hold mutex_ while an
 * operation starts, and self_, set by make, supplies the shared pointers.
 */
#include "http/detail/http_stream.h"

#include <boost/asio/coroutine.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/core/async_base.hpp>
#include <boost/log/trivial.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/lock_guard.hpp>

#include "core/log_aux.h"
#include "core/logger.h"
#include "http/detail/guarded_step.h"
#include "http/impl/http_base_connect.h"
#include "http/impl/open_coro_base.h"
#include "http/impl/read_coro.h"
#include "http/impl/read_headers_coro.h"
#include "http/log_channel.h"

namespace quillmark::http::detail {

using severity = boost::log::trivial::severity_level;

// Connects, then writes the request and reads the header.
template <class Handler>
class HttpStream::OpenCoro : public OpenCoroBase<OpenCoro<Handler>, Handler, HttpStream> {
    using Base = OpenCoroBase<OpenCoro<Handler>, Handler, HttpStream>;
    friend Base;

public:
    template <class H>
    OpenCoro(H&& handler, TcpSocket& socket, std::string&& host, std::string&& service, std::string&& target,
             const boost::shared_ptr<HttpStream>& stream)
        : Base(std::forward<H>(handler), socket.get_executor(), stream, "HttpOpen"), socket_(socket) {
        this->start(std::move(host), std::move(service), std::move(target));
    }

    OpenCoro(OpenCoro&&) = default;

    // Unlike the TLS open, no strong pointer is held across a step.
    void operator()(boost::system::error_code ec) { this->resume(ec); }

private:
    TcpSocket& lowestLayer() { return socket_; }

    // `stream` is empty only when `ec` is set.
    void step(const boost::shared_ptr<HttpStream>& stream, boost::system::error_code ec) {
        const auto& data = this->data();
        // Each break jumps to finish with the current ec; the loop only gives break a target.
        BOOST_ASIO_CORO_REENTER(*this) {
            for (;;) {
                this->logger_.write(severity::trace, aux::format("connection to %1%@%2%", data.service, data.host));
                // handedOff_ is set before std::move(*this), after which this object no longer
                // owns the operation.
                BOOST_ASIO_CORO_YIELD {
                    this->handedOff_ = true;
                    stream->template asyncConnect<false>(socket_, data.host, data.service, std::move(*this));
                }
                if (ec)
                    break;
                this->logger_.write(severity::trace,
                                    aux::format("%1% connection", *stream->transparent_ ? "transparent" : "opaque"));
                this->logger_.write(severity::trace,
                                    aux::format("reading headers, url = %1%", requestTarget(*stream)));
                // The target is chosen here, once the connection is known to be transparent or
                // not.
                BOOST_ASIO_CORO_YIELD {
                    this->handedOff_ = true;
                    ReadHeadersCoro<OpenCoro, TcpSocket>(std::move(*this), socket_, requestTarget(*stream),
                                                         stream->trackingPtr());
                }
                break;
            }
            this->finish(ec);
        }
    }

    // A forwarding proxy takes the absolute URL.
    std::string requestTarget(const HttpStream& stream) const {
        // Example: on a transparent connection the target "/a?b=1" is sent as given; through a
        // forwarding proxy the "original_url" option is sent instead, or "/" when that option is
        // absent.
        if (*stream.transparent_)
            return this->data().target;
        return stream.options_.get<std::string>("original_url", "/");
    }

    TcpSocket& socket_;
};

// Shuts the socket down and closes it, all at once; only the completion is posted.
template <class Handler>
class HttpStream::CloseCoro : public boost::beast::async_base<Handler, boost::asio::any_io_executor> {
    using Base = boost::beast::async_base<Handler, boost::asio::any_io_executor>;

public:
    // All the work happens in the constructor; complete(false, …) still posts the handler, so it
    // never runs inside closeAsync.
    template <class H>
    CloseCoro(H&& handler, TcpSocket& socket, const boost::shared_ptr<HttpStream>& stream)
        : Base(std::forward<H>(handler), socket.get_executor()), owner_(stream), socket_(socket) {
        boost::system::error_code ec;
        // The lock only tests that the stream still lives; no strong pointer is kept.
        if (!owner_.lock()) {
            ec = boost::asio::error::bad_descriptor;
        } else if (!socket_.is_open()) {
            ec = boost::asio::error::not_connected;
        } else {
            socket_.shutdown(TcpSocket::shutdown_both, ec);
            // A peer that has gone already leaves nothing to shut down.
            if (!ec || ec == boost::asio::error::not_connected)
                socket_.close(ec);
        }
        this->complete(false, ec);
    }

    CloseCoro(CloseCoro&&) = default;

private:
    boost::weak_ptr<HttpStream> owner_;
    TcpSocket& socket_;
};

boost::shared_ptr<HttpStream> HttpStream::make(boost::asio::io_context& io, const OptionsTree& options) {
    // MakeSharedHelper reaches the private constructor; self_ is set once the shared pointer
    // exists, since the constructor cannot see it.
    boost::shared_ptr<HttpStream> stream = boost::make_shared<MakeSharedHelper<HttpStream>>(io, options);
    stream->self_ = stream;
    return stream;
}

HttpStream::HttpStream(boost::asio::io_context& io, const OptionsTree& options)
    : HttpBase(options), socket_(io.get_executor()) {}

HttpStream::~HttpStream() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    self_.reset();
}

void HttpStream::open(std::string&& host, std::string&& service, std::string&& target, OpenHandler&& handler) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    OpenCoro<OpenHandler>(std::move(handler), socket_, std::move(host), std::move(service), std::move(target),
                          shared_from_this());
}

void HttpStream::readSome(BufferList&& buffers, ReadHandler&& handler) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    // Reads go straight to the socket through HttpBase.
    HttpBase::asyncReadSome(socket_, buffers, std::move(handler));
}

void HttpStream::closeAsync(OpenHandler&& handler) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    CloseCoro<OpenHandler>(std::move(handler), socket_, shared_from_this());
}

boost::shared_ptr<HttpStream> HttpStream::shared_from_this() {
    // Empty once the last owner has released the stream.
    return self_.lock();
}

boost::shared_ptr<HttpBase> HttpStream::trackingPtr() {
    return self_.lock();
}

}  // namespace quillmark::http::detail
