#pragma once
// What a caller asks of the pooled and synchronous page requests.

#include <string>

#include <boost/beast/http/verb.hpp>

#include "http/http_cookies.h"
#include "http/http_headers.h"

namespace quillmark::http {

struct HttpSimpleRequest {
    std::string url;
    HttpCookies cookies;    // merged into the "Cookie" field
    HttpHeaders headers;    // override the context's common fields of the same name
    boost::beast::http::verb method = boost::beast::http::verb::get;
    std::string content;    // the body, sent only when not empty
};

}  // namespace quillmark::http
