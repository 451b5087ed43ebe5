// Feeds arbitrary proxy replies through the real CONNECT, SOCKS4 and SOCKS5
// steps. The steps work on the stream's TCP socket, so the reply comes from a
// peer on 127.0.0.1 that sends the bytes and then closes its sending side.
// The connect operation must call its handler exactly once and never inside
// the call that started it; anything else aborts, and libFuzzer keeps the
// input.
//
// Input: one byte whose low seven bits modulo 3 pick the operation (0 CONNECT,
// 1 SOCKS4, 2 SOCKS5) and whose bit 0x80 sets a user and password, then the
// bytes of the proxy's replies.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/log/core/core.hpp>
#include <boost/make_shared.hpp>

#include "http/impl/http_base_connect.h"
#include "http/proxy_type.h"

using boost::system::error_code;
using quillmark::http::OptionsTree;
using quillmark::http::ProxyType;
using quillmark::http::detail::HttpBase;
using quillmark::http::detail::TcpSocket;
namespace ip = boost::asio::ip;

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "proxy_fuzz: %s\n", what);
        std::abort();
    }
}

class FuzzStream : public HttpBase, public boost::enable_shared_from_this<FuzzStream> {
public:
    FuzzStream(boost::asio::io_context& io, const OptionsTree& options) : HttpBase(options), socket(io.get_executor()) {}

    boost::shared_ptr<HttpBase> trackingPtr() override { return shared_from_this(); }

    TcpSocket socket;
};

// Sends `reply` to the one client it accepts, closes its sending side, and
// reads until the client closes.
class ReplyPeer {
public:
    ReplyPeer(boost::asio::io_context& io, ip::tcp::acceptor& acceptor, std::string reply)
        : socket_(io), reply_(std::move(reply)) {
        acceptor.async_accept(socket_, [this](error_code ec) {
            if (ec)
                return;
            boost::asio::async_write(socket_, boost::asio::buffer(reply_), [this](error_code, std::size_t) {
                error_code ignored;
                socket_.shutdown(ip::tcp::socket::shutdown_send, ignored);
                drain();
            });
        });
    }

private:
    void drain() {
        socket_.async_read_some(boost::asio::buffer(sink_), [this](error_code ec, std::size_t) {
            if (!ec)
                drain();
        });
    }

    ip::tcp::socket socket_;
    std::string reply_;
    char sink_[4096];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    static const bool quiet = (boost::log::core::get()->set_logging_enabled(false), true);
    (void)quiet;

    boost::asio::io_context io;
    ip::tcp::acceptor acceptor(io, ip::tcp::endpoint(ip::make_address("127.0.0.1"), 0));
    ReplyPeer peer(io, acceptor, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    static const ProxyType types[] = {ProxyType::HttpConnect, ProxyType::Socks4, ProxyType::Socks5};
    OptionsTree options;
    options.put("proxy", true);
    options.put("proxy.type", static_cast<int>(types[(data[0] & 0x7f) % 3]));
    options.put("proxy.address", "127.0.0.1");
    options.put("proxy.port", acceptor.local_endpoint().port());
    if (data[0] & 0x80) {
        options.put("proxy.user", "user");
        options.put("proxy.password", "password");
    }
    auto stream = boost::make_shared<FuzzStream>(io, options);

    int calls = 0;
    bool inside = true;
    stream->asyncConnect<true>(stream->socket, "127.0.0.1", "443", [&](error_code) {
        require(!inside, "the handler ran inside the initiating call");
        ++calls;
        error_code ignored;
        stream->socket.close(ignored);
    });
    inside = false;
    io.run();
    require(calls == 1, "the connect operation did not call its handler exactly once");
    return 0;
}
