/*
 * Reads the parser's state under the stream mutex for callers outside the I/O operations.
 */
#include "http/detail/http_base.h"

#include <boost/thread/lock_guard.hpp>

namespace quillmark::http::detail {

HttpBase::HttpBase(const OptionsTree& options) : options_(options) {}

HttpBase::~HttpBase() = default;

const HttpBase::Fields& HttpBase::headers() const {
    // The shared empty set lets the method return a reference in every case.
    static const Fields empty;
    boost::lock_guard<boost::mutex> lock(mutex_);
    if (parser_ && parser_->is_header_done())
        return parser_->get().base();
    return empty;
}

boost::optional<unsigned> HttpBase::status() const {
    boost::lock_guard<boost::mutex> lock(mutex_);
    if (parser_ && parser_->is_header_done())
        return parser_->get().result_int();
    return boost::none;
}

boost::optional<std::size_t> HttpBase::bodyRoom() const {
    boost::lock_guard<boost::mutex> lock(mutex_);
    // A null body data pointer means no caller buffer is attached, so there is no room to report.
    if (!parser_ || !parser_->get().body().data)
        return boost::none;
    return parser_->get().body().size;
}

}  // namespace quillmark::http::detail
