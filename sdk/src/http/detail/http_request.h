#pragma once
// The request that an HTTP stream sends, built from the stream's options, and
// its text for the trace log.

#include <string>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/system/error_code.hpp>

#include "http/options_tree.h"

namespace quillmark::http::detail {

// The body refers to the characters of the "content" option; it is never copied.
using HttpRequest = boost::beast::http::request<boost::beast::http::span_body<char>>;

// Reads "method" (a number of Beast's verb enumeration, GET when absent or not
// a number), "version" (11), "keep_alive", "host" (the Host field, with the
// port of "service" when that is a number other than `defaultPort`),
// "additional.*" (extra fields in order), "proxy.user" and "proxy.password"
// (Basic credentials, only when `viaProxy`) and "content" (the body). Accept
// and Accept-Encoding get defaults unless given; Content-Length is set for a
// body and for POST, PUT and OPTIONS.
//
// Refuses, through `ec`, what would corrupt the request on the wire: a target,
// field name or value holding CR, LF or NUL (bad_target, bad_field, bad_value)
// and a method number outside the enumeration (bad_method). Throws
// std::invalid_argument for a TRACE request with a body.
HttpRequest makeRequest(const std::string& target, OptionsTree& options, bool viaProxy,
                        const std::string& defaultPort, boost::system::error_code& ec);

}  // namespace quillmark::http::detail
