#pragma once
// Reading response header lists, parsing and rendering cookies, and telling a
// TLS short read from other errors. None of these throws on what a peer sends.

#include <string>
#include <utility>

#include <boost/optional/optional.hpp>
#include <boost/system/error_code.hpp>

#include "http/http_cookies.h"
#include "http/http_headers.h"
#include "http/http_simple_response.h"

namespace quillmark::http {

// A "Content-Range" value: bytes `first` to `last` inclusive of `total`.
// All three are 0 when the range is not valid.
struct HttpContentRange {
    unsigned long long first = 0;
    unsigned long long last = 0;
    unsigned long long total = 0;
    bool valid = false;
};

std::string GetHttpContentType(const HttpHeaders& headers);
// The first "Content-Length" value that reads as an unsigned 64-bit number;
// fields that do not are skipped.
boost::optional<unsigned long long> GetHttpContentSizeOpt(const HttpHeaders& headers);
unsigned long long GetHttpContentSize(const HttpHeaders& headers, unsigned long long fallback);
// True when a "Transfer-Encoding" field is exactly "chunked" in any case; a
// list of codings does not count.
bool GetChunkedEncoding(const HttpHeaders& headers);
// "bytes first-last/total" found anywhere in the value; the unsatisfiable
// form ("bytes */total") and numbers beyond 64 bits give an invalid range.
HttpContentRange ExtractHttpContentRange(const std::string& value);
// Only the first "Content-Range" field is read.
HttpContentRange GetHttpContentRange(const HttpHeaders& headers);
std::string redirectLocation(const HttpHeaders& headers);

// Each "name:" followed by white space and a value up to the end of its line.
// A line without a colon runs into the next field's name, and an empty value
// takes the next line as its value.
HttpHeaders ParseHttpHeaders(const std::string& text);
// "name : value" lines, one per field.
std::string dbgFormatHeaders(const HttpSimpleResponse& response);

// Every "name=value" pair of the text, each ended by ";" or by the end of the
// text; later pairs replace earlier ones and an empty value (or "") removes one.
HttpCookies ExtractHttpCookies(const std::string& text);
// The first pair of the text; two empty strings when there is none.
std::pair<std::string, std::string> ExtractHttpCookie(const std::string& text);
// The first pair of every "Set-Cookie" field entered into `cookies`, shortest
// value first: the longest value of a name wins, and an empty one removes the
// stored cookie only when no other field sets that name.
void ParseHttpCookies(const HttpHeaders& headers, HttpCookies& cookies);
HttpCookies ParseHttpCookies(const HttpHeaders& headers);
// "name=value" pairs joined by "; ".
std::string UseHttpCookies(const HttpCookies& cookies);

// True for Asio's SSL stream_truncated only.
bool isSslShortRead(const boost::system::error_code& error);

}  // namespace quillmark::http
