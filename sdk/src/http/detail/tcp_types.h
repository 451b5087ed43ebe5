#pragma once
// The TCP socket of the HTTP streams, on the polymorphic I/O executor, and
// their resolver, whose lookups nothing ever waits for (detached_resolver.h).

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "http/detail/detached_resolver.h"

namespace quillmark::http::detail {

using TcpSocket = boost::asio::basic_stream_socket<boost::asio::ip::tcp, boost::asio::any_io_executor>;
using TcpResolver = DetachedResolver;

}  // namespace quillmark::http::detail
