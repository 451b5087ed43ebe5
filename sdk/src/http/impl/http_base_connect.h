/*
 * Picks how HttpBase reaches a host, as the proxy options say: straight to host and service,
 * through a forwarding proxy, through an HTTP CONNECT tunnel, or through SOCKS4 or SOCKS5. Every
 * path takes the handler exactly once. A refusal posts the handler with an error, so it never runs
 * inside asyncConnect.
 */
#pragma once
// The connection dispatch of the HTTP and TLS streams.

#include <string>
#include <type_traits>
#include <utility>

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>

#include "http/detail/http_base.h"
#include "http/impl/direct_connect_coro.h"
#include "http/impl/socks4_connect_coro.h"
#include "http/impl/socks5_connect_coro.h"
#include "http/impl/tunnel_connect_coro.h"
#include "http/proxy_type.h"

namespace quillmark::http::detail {

template <bool Tls, class Handler>
void HttpBase::asyncConnect(TcpSocket& socket, const std::string& host, const std::string& service,
                            Handler&& handler) {
    using Connect = connect::DirectConnectCoro<std::decay_t<Handler>>;
    auto refuse = [&](boost::system::error_code ec) {
        boost::asio::post(socket.get_executor(), boost::beast::bind_front_handler(std::forward<Handler>(handler), ec));
    };
    // The resolver doubles as the mark of an attempt: once emplaced it is never reset here, so a
    // second call on the same stream is refused with in_progress.
    if (resolver_) {
        refuse(boost::asio::error::in_progress);
        return;
    }
    resolver_.emplace(socket.get_executor());
    // Stays true on every path except the forwarding proxy below.
    transparent_ = true;
    const boost::shared_ptr<HttpBase> owner = trackingPtr();
    if (!options_.get<bool>("proxy", false)) {
        Connect(std::forward<Handler>(handler), owner, socket, *resolver_, host, service);
        return;
    }
    const auto address = options_.get<std::string>("proxy.address", "localhost");
    const auto port = options_.get<std::string>("proxy.port", "http");
    const auto user = options_.get<std::string>("proxy.user", "");
    const auto password = options_.get<std::string>("proxy.password", "");
    using Handle = std::decay_t<Handler>;
    // Any number that matches no case, including an out-of-range one, falls to default and is
    // refused with operation_not_supported.
    switch (static_cast<ProxyType>(options_.get<int>("proxy.type", 0))) {
        case ProxyType::HttpConnect:
            // Only a TLS stream tunnels. A plain stream with this type falls through to the
            // forwarding path of Http.
            if (Tls) {
                connect::TunnelConnectCoro<Handle>(std::forward<Handler>(handler), owner, socket, *resolver_, address,
                                                   port, user, password, host, service);
                return;
            }
            [[fallthrough]];
        case ProxyType::Http:
            // A forwarding proxy sees the request in clear, so it never carries an
            // https request: those go through the tunnel of type HttpConnect.
            if (Tls)
                break;
            transparent_ = false;
            // Connects to the proxy's address and port, not to host and service.
            Connect(std::forward<Handler>(handler), owner, socket, *resolver_, address, port);
            return;
        // SOCKS4 is given the user but no password.
        case ProxyType::Socks4:
            connect::Socks4ConnectCoro<Handle>(std::forward<Handler>(handler), owner, socket, *resolver_, address, port,
                                               user, host, service);
            return;
        case ProxyType::Socks5:
            connect::Socks5ConnectCoro<Handle>(std::forward<Handler>(handler), owner, socket, *resolver_, address, port,
                                               user, password, host, service);
            return;
        default:
            break;
    }
    // The resolver stays: this stream cannot be connected any more.
    refuse(boost::asio::error::operation_not_supported);
}

}  // namespace quillmark::http::detail
