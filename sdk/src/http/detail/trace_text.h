#pragma once
// The text of a request or response header for the trace log: the start line
// and the fields as they go on the wire (each line ended by CR LF, then an
// empty line), except that the values of the fields that carry credentials or
// cookies are masked.

#include <string>

#include <boost/beast/http/fields.hpp>
#include <boost/beast/http/message.hpp>

namespace quillmark::http::detail {

std::string traceText(const boost::beast::http::request_header<>& header);
std::string traceText(const boost::beast::http::response_header<>& header);

}  // namespace quillmark::http::detail
