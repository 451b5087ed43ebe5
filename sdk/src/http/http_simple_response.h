#pragma once
// The outcome of a pooled or synchronous page request.

#include <string>

#include <boost/optional/optional.hpp>
#include <boost/system/error_code.hpp>

#include "http/http_cookies.h"
#include "http/http_headers.h"

namespace quillmark::http {

struct HttpSimpleResponse {
    HttpSimpleResponse() = default;
    HttpSimpleResponse(const boost::system::error_code& error_, const HttpCookies& cookies_,
                       const HttpHeaders& headers_, const std::string& content_, const std::string& url_)
        : error(error_), cookies(cookies_), headers(headers_), content(content_), url(url_)
    {
    }
    HttpSimpleResponse(const boost::system::error_code& error_, const boost::system::error_code& httpError_,
                       const HttpCookies& cookies_, const HttpHeaders& headers_, const std::string& content_,
                       const std::string& url_)
        : error(error_), httpError(httpError_), cookies(cookies_), headers(headers_), content(content_), url(url_)
    {
    }

    boost::system::error_code error;                  // zero on success
    boost::optional<boost::system::error_code> httpError;  // only from the asynchronous path
    HttpCookies cookies;                              // from the response's Set-Cookie fields
    HttpHeaders headers;                              // in the order received
    std::string content;                              // decompressed body
    std::string url;                                  // the URL requested, whatever redirects followed
};

}  // namespace quillmark::http
