#pragma once
// The stream behind "https" URLs: an HTTP stream base over TLS. The server's
// certificate is verified against the trusted certificates of the system and
// the host name, with the host name sent by SNI; TLS 1.2 is the least version
// accepted. No request ever goes in clear: a forwarding proxy, which would
// need one, is refused.
//
// Made, opened, read and closed as HttpStream is; its asyncClose also sends
// close_notify and waits for the server's, at most the shutdown time-out.

#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>
#include <boost/weak_ptr.hpp>

#include "core/make_shared_helper.h"
#include "http/detail/http_base.h"
#include "http/detail/stream_calls.h"

namespace quillmark::http::detail {

class HttpSStream : public HttpBase, public StreamCalls<HttpSStream> {
public:
    using TlsStream = boost::asio::ssl::stream<TcpSocket>;

    // The longest wait for the server's close_notify in asyncClose, in
    // milliseconds, unless the option "shutdown_timeout" says otherwise.
    static constexpr long kShutdownTimeoutMs = 5000;

    // Throws boost::system::system_error when OpenSSL cannot make the TLS
    // context or load the trusted certificates.
    static boost::shared_ptr<HttpSStream> make(boost::asio::io_context& io, const OptionsTree& options);
    ~HttpSStream() override;

    using HttpBase::asyncReadSome;
    using StreamCalls::asyncReadSome;

    boost::shared_ptr<HttpSStream> shared_from_this();
    boost::shared_ptr<HttpBase> trackingPtr() override;

    template <class Handler>
    class OpenCoro;
    template <class Handler>
    class CloseCoro;

private:
    friend class MakeSharedHelper<HttpSStream>;
    friend class StreamCalls<HttpSStream>;

    HttpSStream(boost::asio::io_context& io, const OptionsTree& options);

    boost::asio::any_io_executor executor() { return stream_.get_executor(); }
    TcpSocket& lowestLayer() { return stream_.next_layer(); }
    void open(std::string&& host, std::string&& service, std::string&& target, OpenHandler&& handler);
    void readSome(BufferList&& buffers, ReadHandler&& handler);
    void closeAsync(OpenHandler&& handler);

    boost::asio::ssl::context context_;
    TlsStream stream_;
    boost::weak_ptr<HttpSStream> self_;
};

}  // namespace quillmark::http::detail
