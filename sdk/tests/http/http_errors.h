#pragma once
// The errors that tests compare outcomes with: how a read ends, and the error
// a response with a given HTTP status is reported as.

#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/system/error_code.hpp>

#include "http/http_error_categories.h"

namespace qmtest {

inline const boost::system::error_code kEof = boost::asio::error::eof;
inline const boost::system::error_code kNeedBuffer = boost::beast::http::error::need_buffer;

inline boost::system::error_code httpStatus(int status) {
    return {status, quillmark::http::get_http_error_category()};
}

}  // namespace qmtest
