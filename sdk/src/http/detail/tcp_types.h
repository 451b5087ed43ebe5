#pragma once
// The TCP socket and resolver of the HTTP streams, on the polymorphic I/O executor.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace quillmark::http::detail {

using TcpSocket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, boost::asio::any_io_executor>;
using TcpResolver = boost::asio::ip::basic_resolver<boost::asio::ip::tcp, boost::asio::any_io_executor>;

}  // namespace quillmark::http::detail
