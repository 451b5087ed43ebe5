/*
 * Runs an HTTP stream over TLS. Each stream builds its own client context at construction; open
 * drives OpenCoro through connect, TLS set-up, handshake and header reading, and closeAsync drives
 * CloseCoro through the TLS shutdown and socket close. Both coroutines reach the stream through a
 * weak pointer and take a strong one while a TLS operation works on its state, since the TLS
 * stream and socket are members of HttpSStream. The public entry points hold mutex_ while they
 * start an operation, and self_, set by make, supplies the shared pointers.
 */
#include "http/detail/http_s_stream.h"

#include <chrono>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <boost/asio/coroutine.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/async_base.hpp>
#include <boost/log/trivial.hpp>
#include <boost/make_shared.hpp>
#include <boost/system/system_error.hpp>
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

namespace {

using Timer = boost::asio::steady_timer;

[[noreturn]] void throwSslError(const char* what) {
    // Wraps the oldest error in OpenSSL's queue in Asio's SSL category, so callers see it as a
    // system_error.
    throw boost::system::system_error(
        boost::system::error_code(static_cast<int>(::ERR_get_error()), boost::asio::error::get_ssl_category()),
        what);
}

boost::asio::ssl::context makeContext() {
    boost::asio::ssl::context context(boost::asio::ssl::context::tls_client);
    // At least TLS 1.2, and 1.3 whenever the server offers it.
    if (::SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION) != 1)
        throwSslError("SSL_CTX_set_min_proto_version");
    context.set_options(boost::asio::ssl::context::default_workarounds | boost::asio::ssl::context::no_compression);
    context.set_verify_mode(boost::asio::ssl::verify_peer);
    // Peer verification trusts the system's default certificate store.
    context.set_default_verify_paths();
    ::SSL_CTX_set_mode(context.native_handle(), ::SSL_CTX_get_mode(context.native_handle()) | SSL_MODE_AUTO_RETRY);
    return context;
}

bool isAddress(const std::string& host) {
    boost::system::error_code ec;
    boost::asio::ip::make_address(host, ec);
    return !ec;
}

}  // namespace

// Connects, shakes hands with the server, then writes the request and reads
// the header. Holds the stream weakly between steps, except while the
// handshake runs, which works on the stream's TLS state.
template <class Handler>
class HttpSStream::OpenCoro : public OpenCoroBase<OpenCoro<Handler>, Handler, HttpSStream> {
    using Base = OpenCoroBase<OpenCoro<Handler>, Handler, HttpSStream>;
    friend Base;

public:
    template <class H>
    OpenCoro(H&& handler, TlsStream& stream, std::string&& host, std::string&& service, std::string&& target,
             const boost::shared_ptr<HttpSStream>& owner)
        : Base(std::forward<H>(handler), stream.get_executor(), owner, "HttpSOpen"), stream_(stream) {
        this->start(std::move(host), std::move(service), std::move(target));
    }

    OpenCoro(OpenCoro&&) = default;

    void operator()(boost::system::error_code ec) {
        // Let go first: a stream released during the handshake ends the open here.
        pinned_.reset();
        this->resume(ec);
    }

private:
    TcpSocket& lowestLayer() { return stream_.next_layer(); }

    // `stream` is empty only when `ec` is set.
    void step(const boost::shared_ptr<HttpSStream>& stream, boost::system::error_code ec) {
        const auto& data = this->data();
        // Each break jumps to finish with the current ec; the loop runs at most once and exists
        // only so that break can leave it.
        BOOST_ASIO_CORO_REENTER(*this) {
            for (;;) {
                this->logger_.write(severity::trace, aux::format("connecting to %1%@%2%", data.service, data.host));
                // handedOff_ is set before std::move(*this), since from then on the moved-to
                // object owns the operation and this one must not complete it.
                BOOST_ASIO_CORO_YIELD {
                    this->handedOff_ = true;
                    stream->template asyncConnect<true>(stream_.next_layer(), data.host, data.service,
                                                        std::move(*this));
                }
                if (ec)
                    break;
                this->logger_.write(severity::trace,
                                    aux::format("%1% connection", *stream->transparent_ ? "transparent" : "opaque"));
                // Only a transparent connection carries TLS end to end; any other ends the open
                // with operation_not_supported before the handshake starts.
                if (!*stream->transparent_) {
                    ec = boost::asio::error::operation_not_supported;
                    break;
                }
                // Verification and SNI must be set before the handshake, which consumes both.
                prepareHandshake(ec);
                if (ec)
                    break;
                this->logger_.write(severity::trace, "making handshake");
                // pinned_ keeps the stream, whose TLS state the handshake uses, alive until its
                // completion, where operator() drops it first.
                BOOST_ASIO_CORO_YIELD {
                    pinned_ = stream;
                    this->handedOff_ = true;
                    stream_.async_handshake(boost::asio::ssl::stream_base::client, std::move(*this));
                }
                if (ec)
                    break;
                this->logger_.write(severity::trace, aux::format("reading headers, url = %1%", data.target));
                // Only transparent connections reach here, so the target is written as it came;
                // the tracking pointer goes to the header reader.
                BOOST_ASIO_CORO_YIELD {
                    this->handedOff_ = true;
                    ReadHeadersCoro<OpenCoro, TlsStream>(std::move(*this), stream_, data.target,
                                                         stream->trackingPtr());
                }
                break;
            }
            this->finish(ec);
        }
    }

    // The certificate is checked against `host` as given; SNI is added only when `host` is a name,
    // so an IP literal is verified but not sent.
    void prepareHandshake(boost::system::error_code& ec) {
        const std::string& host = this->data().host;
        stream_.set_verify_callback(boost::asio::ssl::host_name_verification(host), ec);
        if (ec)
            return;
        // SNI carries host names only, never an address.
        if (!isAddress(host) && ::SSL_set_tlsext_host_name(stream_.native_handle(), host.c_str()) != 1)
            ec.assign(static_cast<int>(::ERR_get_error()), boost::asio::error::get_ssl_category());
    }

    // Refers into the owning HttpSStream, so it is valid only while that stream lives.
    TlsStream& stream_;
    // Empty except across the handshake.
    boost::shared_ptr<HttpSStream> pinned_;
};

// Sends close_notify and waits for the server's, for at most the shutdown
// time-out, then shuts the socket down and closes it. Holds the stream until it
// completes, since the TLS shutdown works on its state.
template <class Handler>
class HttpSStream::CloseCoro : public boost::asio::coroutine,
                               public boost::beast::stable_async_base<Handler, boost::asio::any_io_executor> {
    using Base = boost::beast::stable_async_base<Handler, boost::asio::any_io_executor>;

public:
    // Failures found here still go through complete(false, …), which posts the handler rather than
    // calling it inside closeAsync.
    template <class H>
    CloseCoro(H&& handler, TlsStream& stream, const boost::shared_ptr<HttpSStream>& owner)
        : Base(std::forward<H>(handler), stream.get_executor()), owner_(owner), stream_(stream) {
        guardedStep(
            handedOff_,
            [&] {
                // Unlike OpenCoro, the close keeps its strong pointer for the whole operation.
                pinned_ = owner_.lock();
                boost::system::error_code ec;
                if (!pinned_)
                    ec = boost::asio::error::bad_descriptor;
                else if (!stream_.lowest_layer().is_open())
                    ec = boost::asio::error::not_connected;
                if (ec) {
                    handedOff_ = true;
                    this->complete(false, ec);
                    return;
                }
                step({});
            },
            [&](boost::system::error_code ec) { finish(ec); });
    }

    CloseCoro(CloseCoro&&) = default;

    // From here on the coroutine runs inside a completion, so finish may invoke the handler
    // directly.
    void operator()(boost::system::error_code ec) {
        resumed_ = true;
        guardedStep(handedOff_, [&] { step(ec); }, [&](boost::system::error_code e) { finish(e); });
    }

private:
    void step(boost::system::error_code ec) {
        BOOST_ASIO_CORO_REENTER(*this) {
            armTimer();
            BOOST_ASIO_CORO_YIELD {
                handedOff_ = true;
                stream_.async_shutdown(std::move(*this));
            }
            // The timer's handler then sees operation_aborted and leaves the socket alone.
            timer_->cancel();
            // The shutdown's own result does not matter: a server that closes without
            // its close_notify, or that never answers, leaves nothing more to do.
            ec = {};
            // A socket already closed elsewhere reports bad_descriptor; a peer already gone
            // (not_connected) still gets its socket closed.
            if (!stream_.lowest_layer().is_open()) {
                ec = boost::asio::error::bad_descriptor;
            } else {
                stream_.lowest_layer().shutdown(TcpSocket::shutdown_both, ec);
                if (!ec || ec == boost::asio::error::not_connected)
                    stream_.lowest_layer().close(ec);
            }
            finish(ec);
        }
    }

    // Cancels the socket's pending read when the server does not answer in time,
    // which ends the shutdown with operation_aborted.
    void armTimer() {
        // The timer lives in the operation's stable state, so timer_ stays valid as *this is
        // moved, and it is destroyed before the handler runs.
        timer_ = &boost::beast::allocate_stable<Timer>(*this, stream_.get_executor());
        timer_->expires_after(std::chrono::milliseconds(
            pinned_->options_.template get<long>("shutdown_timeout", HttpSStream::kShutdownTimeoutMs)));
        // The handler holds its own strong pointer, keeping the stream alive until the timer
        // completes even after the close has finished; it cancels only on real expiry.
        timer_->async_wait([stream = pinned_](boost::system::error_code ec) {
            if (!ec)
                stream->stream_.lowest_layer().cancel(ec);
        });
    }

    // resumed_ is false only when the close fails before its first asynchronous step, in which
    // case complete posts the handler.
    void finish(boost::system::error_code ec) {
        handedOff_ = true;
        this->complete(resumed_, ec);
    }

    boost::weak_ptr<HttpSStream> owner_;
    TlsStream& stream_;
    boost::shared_ptr<HttpSStream> pinned_;
    Timer* timer_ = nullptr;
    bool resumed_ = false;
    bool handedOff_ = false;
};

boost::shared_ptr<HttpSStream> HttpSStream::make(boost::asio::io_context& io, const OptionsTree& options) {
    // MakeSharedHelper reaches the private constructor; self_ can only be set once the shared
    // pointer exists.
    boost::shared_ptr<HttpSStream> stream = boost::make_shared<MakeSharedHelper<HttpSStream>>(io, options);
    stream->self_ = stream;
    return stream;
}

// context_ is declared before stream_, which is built on it, so it is initialized first and
// destroyed last.
HttpSStream::HttpSStream(boost::asio::io_context& io, const OptionsTree& options)
    : HttpBase(options), context_(makeContext()), stream_(TcpSocket(io.get_executor()), context_) {}

HttpSStream::~HttpSStream() {
    boost::lock_guard<boost::mutex> lock(mutex_);
    self_.reset();
}

void HttpSStream::open(std::string&& host, std::string&& service, std::string&& target, OpenHandler&& handler) {
    // The mutex is held while the coroutine is constructed and started.
    boost::lock_guard<boost::mutex> lock(mutex_);
    OpenCoro<OpenHandler>(std::move(handler), stream_, std::move(host), std::move(service), std::move(target),
                          shared_from_this());
}

void HttpSStream::readSome(BufferList&& buffers, ReadHandler&& handler) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    HttpBase::asyncReadSome(stream_, buffers, std::move(handler));
}

void HttpSStream::closeAsync(OpenHandler&& handler) {
    boost::lock_guard<boost::mutex> lock(mutex_);
    CloseCoro<OpenHandler>(std::move(handler), stream_, shared_from_this());
}

boost::shared_ptr<HttpSStream> HttpSStream::shared_from_this() {
    // Empty once the last owner has released the stream, including during destruction.
    return self_.lock();
}

boost::shared_ptr<HttpBase> HttpSStream::trackingPtr() {
    return self_.lock();
}

}  // namespace quillmark::http::detail
