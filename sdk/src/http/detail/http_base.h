#pragma once
// What the HTTP and TLS streams share: their own copy of the options, the read
// buffer, the response parser, the kind of connection, the resolver and the
// stream mutex, with the operations that connect, send the request and read
// the response over either of them.
//
// The operations' definitions live in impl/ and are compiled only where a
// stream instantiates them (http_stream.cpp, http_s_stream.cpp).

#include <cstddef>
#include <string>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/fields.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/optional/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/mutex.hpp>

#include "http/detail/tcp_types.h"
#include "http/options_tree.h"

namespace quillmark::http::detail {

class HttpBase {
public:
    using ResponseParser = boost::beast::http::parser<false, boost::beast::http::buffer_body>;
    using Fields = boost::beast::http::fields;
    using BufferList = std::vector<boost::asio::mutable_buffer>;

    // Bytes of the connection not yet taken by the parser; a response header
    // that does not fit fails with buffer_overflow.
    static constexpr std::size_t kBufferLimit = 16384;

    virtual ~HttpBase();
    HttpBase(const HttpBase&) = delete;
    HttpBase& operator=(const HttpBase&) = delete;

    // The response fields once the header was read; before that, and after a failed
    // read, an empty set. The reference lives as long as the stream.
    const Fields& headers() const;
    // The status of the response header; none before it was read.
    boost::optional<unsigned> status() const;

    // Room left in the caller's buffer of the body read in flight: it shrinks with
    // every socket read that brings body bytes. None outside a read.
    boost::optional<std::size_t> bodyRoom() const;

    // The stream as its operations hold it; empty once it is being destroyed.
    virtual boost::shared_ptr<HttpBase> trackingPtr() = 0;

    // Connects `socket` as the "proxy" options say: directly to host and service,
    // to a forwarding proxy (plain http only), through a CONNECT tunnel (https with
    // HttpConnect), SOCKS4 or SOCKS5. Completion: void(error_code).
    // A stream connects once: later calls complete with in_progress.
    template <bool Tls, class Handler>
    void asyncConnect(TcpSocket& socket, const std::string& host, const std::string& service, Handler&& handler);

    // One body read into `buffers`; the caller holds the mutex. Completion:
    // void(error_code, std::size_t): need_buffer when the buffers are full and the
    // body goes on, eof when the body has ended, anything else is a failure.
    template <class Handler, class Stream>
    void asyncReadSome(Stream& stream, const BufferList& buffers, Handler&& handler);

    // Writes the request and reads the response header (impl/read_headers_coro.h).
    template <class Handler, class Stream>
    class ReadHeadersCoro;
    // Fills the caller's buffers with body bytes (impl/read_coro.h).
    template <class Handler, class Stream, class Buffers>
    class ReadCoro;

protected:
    explicit HttpBase(const OptionsTree& options);

    OptionsTree options_;
    boost::beast::flat_buffer buffer_{kBufferLimit};
    boost::optional<ResponseParser> parser_;
    // Empty until a connection is started; false when the request goes to a forwarding proxy.
    boost::optional<bool> transparent_;
    // Present once a connection was started, so a stream connects at most once.
    boost::optional<TcpResolver> resolver_;
    mutable boost::mutex mutex_;
};

}  // namespace quillmark::http::detail
