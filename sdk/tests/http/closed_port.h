#pragma once
// A URL on 127.0.0.1 whose port nobody listens on: a connection there is refused.

#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace qmtest {

inline std::string closedPortUrl(const std::string& path = "/") {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return "http://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) + path;
}

}  // namespace qmtest
