#pragma once
// What the tunnel and SOCKS connect operations share: the stream's socket and
// resolver, and the record of the proxy they go through.

#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "http/detail/tcp_types.h"

namespace quillmark::http::detail {
class HttpBase;
}

namespace quillmark::http::detail::connect {

class ProxyBase {
public:
    // Kept as stable state of the operation, so it keeps its address while the
    // operation moves from step to step.
    struct ProxyData {
        ProxyData(const boost::shared_ptr<HttpBase>& stream, std::string address, std::string port, std::string user)
            : owner(stream), address(std::move(address)), port(std::move(port)), user(std::move(user)) {}

        boost::weak_ptr<void> owner;
        std::string address;
        std::string port;
        std::string user;
    };

    virtual ~ProxyBase() = default;

protected:
    ProxyBase(TcpSocket& socket, TcpResolver& resolver, ProxyData* data)
        : socket_(socket), resolver_(resolver), proxyData_(data) {}
    ProxyBase(ProxyBase&&) = default;

    TcpSocket& socket_;
    TcpResolver& resolver_;
    ProxyData* proxyData_;
};

}  // namespace quillmark::http::detail::connect
