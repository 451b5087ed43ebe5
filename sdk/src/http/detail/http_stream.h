#pragma once
// The stream behind "http" URLs: an HTTP stream base over a TCP socket. It is
// opened once (connect, write the request, read the response header), then
// reads the body in pieces, and is closed or dropped. Streams live behind a
// boost::shared_ptr made by make(); pending operations keep what they need of
// them alive.
//
// Completions never run inside the call that started them. The public
// operations (StreamCalls) take the stream mutex while they start their
// operation; close() and isOpen() may be called from any thread.

#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>
#include <boost/weak_ptr.hpp>

#include "core/make_shared_helper.h"
#include "http/detail/http_base.h"
#include "http/detail/stream_calls.h"

namespace quillmark::http::detail {

class HttpStream : public HttpBase, public StreamCalls<HttpStream> {
public:
    // `options` is copied: later changes to the caller's tree do not reach the stream.
    static boost::shared_ptr<HttpStream> make(boost::asio::io_context& io, const OptionsTree& options);
    ~HttpStream() override;

    using HttpBase::asyncReadSome;
    using StreamCalls::asyncReadSome;

    boost::shared_ptr<HttpStream> shared_from_this();
    boost::shared_ptr<HttpBase> trackingPtr() override;

    template <class Handler>
    class OpenCoro;
    template <class Handler>
    class CloseCoro;

private:
    friend class MakeSharedHelper<HttpStream>;
    friend class StreamCalls<HttpStream>;

    HttpStream(boost::asio::io_context& io, const OptionsTree& options);

    boost::asio::any_io_executor executor() { return socket_.get_executor(); }
    TcpSocket& lowestLayer() { return socket_; }
    void open(std::string&& host, std::string&& service, std::string&& target, OpenHandler&& handler);
    void readSome(BufferList&& buffers, ReadHandler&& handler);
    void closeAsync(OpenHandler&& handler);

    TcpSocket socket_;
    boost::weak_ptr<HttpStream> self_;
};

}  // namespace quillmark::http::detail
