// Feeds arbitrary response bytes through the HTTP stream's real reading steps:
// the request and header operation, then body reads into buffers of varying
// size, over Beast's in-memory test stream, which hands the bytes over in
// pieces of varying size. Every operation must call its handler exactly once,
// and a body read must report what it placed truthfully; anything else aborts,
// and libFuzzer keeps the input.
//
// Input: one byte for the size of the stream's pieces (1 to 256), one for the
// size of the body buffers (1 to 256, times 16 when the top bit is set), then
// the bytes of the response.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/log/core/core.hpp>
#include <boost/make_shared.hpp>

#include "http/impl/read_coro.h"
#include "http/impl/read_headers_coro.h"

using boost::system::error_code;
using quillmark::http::OptionsTree;
using quillmark::http::detail::HttpBase;

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "reading_fuzz: %s\n", what);
        std::abort();
    }
}

// Beast's test stream with the is_open() of a socket, which the header step asks
// between its steps. Nothing closes the stream while the steps run.
class TestStream : public boost::beast::test::stream {
public:
    using boost::beast::test::stream::stream;
    bool is_open() const { return true; }
};

class FuzzStream : public HttpBase, public boost::enable_shared_from_this<FuzzStream> {
public:
    FuzzStream(boost::asio::io_context& io, const OptionsTree& options) : HttpBase(options), client(io), server(io) {
        client.connect(server);
        transparent_ = true;
    }

    boost::shared_ptr<HttpBase> trackingPtr() override { return shared_from_this(); }

    TestStream client;
    TestStream server;
};

// How often a handler ran, and with what.
struct Calls {
    int count = 0;
    error_code ec;
    std::size_t bytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::size_t pieces = std::size_t(data[0]) + 1;
    const std::size_t bufferSize = (std::size_t(data[1] & 0x7f) + 1) * (data[1] & 0x80 ? 16 : 1);
    const std::string response(reinterpret_cast<const char*>(data) + 2, size - 2);

    // The texts of the records are still built, only not written: thousands a second would drown the run.
    static const bool quiet = (boost::log::core::get()->set_logging_enabled(false), true);
    (void)quiet;

    boost::asio::io_context io;
    OptionsTree options;
    options.put("host", "fuzz.test");
    auto stream = boost::make_shared<FuzzStream>(io, options);
    stream->client.read_size(pieces);
    stream->client.append(response);
    stream->client.close_remote();

    Calls open;
    HttpBase::ReadHeadersCoro<std::function<void(error_code)>, TestStream>(
        [&](error_code ec) {
            ++open.count;
            open.ec = ec;
        },
        stream->client, "/", stream->trackingPtr());
    io.run();
    require(open.count == 1, "the header operation did not call its handler exactly once");
    require(!open.ec == (stream->status() != boost::none), "a header without status, or a status without header");
    if (open.ec)
        return 0;

    std::vector<char> buffer(bufferSize);
    std::size_t total = 0;
    for (;;) {
        Calls read;
        io.restart();
        stream->asyncReadSome(stream->client, HttpBase::BufferList{boost::asio::buffer(buffer)},
                              [&](error_code ec, std::size_t n) {
                                  ++read.count;
                                  read.ec = ec;
                                  read.bytes = n;
                              });
        io.run();
        require(read.count == 1, "a body read did not call its handler exactly once");
        require(read.bytes <= bufferSize, "a body read placed more than its buffer holds");
        total += read.bytes;
        require(total <= response.size(), "more body bytes than the response had");
        if (read.ec != boost::beast::http::error::need_buffer)
            break;
        require(read.bytes == bufferSize, "need_buffer with room left in the buffer");
    }
    return 0;
}
