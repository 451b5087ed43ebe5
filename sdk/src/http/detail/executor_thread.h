#pragma once
// Whether the calling thread runs an executor's I/O context.

#include <boost/asio/any_io_executor.hpp>

namespace quillmark::http::detail {

// True as well for executors of other kinds than an io_context's, which cannot tell.
bool runsHere(const boost::asio::any_io_executor& executor);

}  // namespace quillmark::http::detail
