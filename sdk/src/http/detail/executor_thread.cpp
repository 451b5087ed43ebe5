#include "http/detail/executor_thread.h"

#include <boost/asio/io_context.hpp>

namespace quillmark::http::detail {

// Reaches the io_context executor inside the type-erased one; any other kind yields null from
// target() and counts as running here.
bool runsHere(const boost::asio::any_io_executor& executor) {
    const auto* io = executor.target<boost::asio::io_context::executor_type>();
    return io == nullptr || io->running_in_this_thread();
}

}  // namespace quillmark::http::detail
