#pragma once
// Header fields of a request or a response: an ordered list in which a name
// may repeat and every lookup takes the first field whose name matches
// without regard to case.

#include <string>
#include <utility>
#include <vector>

#include "http/http_cookies.h"

namespace quillmark::http {

namespace detail {
// Throws std::invalid_argument when `text` holds a CR, an LF or a NUL, which
// would let it end the field and start another one on the wire.
void requireFieldText(const std::string& text, const char* what);
}  // namespace detail

struct HttpHeader {
    std::string name;
    std::string value;

    HttpHeader() = default;
    // Refuses CR, LF and NUL in either part (std::invalid_argument). Fields
    // taken from a response are built member by member instead, since the
    // parsers keep what the peer sent.
    template <typename Name, typename Value>
    HttpHeader(Name&& name_, Value&& value_) : name(std::forward<Name>(name_)), value(std::forward<Value>(value_))
    {
        detail::requireFieldText(name, "header name");
        detail::requireFieldText(value, "header value");
    }
};

class HttpHeaders : public std::vector<HttpHeader> {
public:
    using std::vector<HttpHeader>::vector;
    using std::vector<HttpHeader>::operator[];

    iterator Find(const std::string& name);
    const_iterator Find(const std::string& name) const;

    // The first field of that name; appended with an empty value when there is none.
    // The setters below throw std::invalid_argument for a name or value holding CR, LF or NUL.
    HttpHeader& FindOrAdd(const std::string& name);
    // Appends an empty field when the name is missing, so reading through it changes the list.
    std::string& operator[](const std::string& name);

    // Sets the first field of that name, keeping its position and stored name.
    template <typename Name, typename Value>
    HttpHeaders& SetHeader(const Name& name, const Value& value)
    {
        return setHeader(std::string(name), std::string(value));
    }

    // Each field of `other`, in order, set as by SetHeader.
    HttpHeaders& operator+=(const HttpHeaders& other);

    // The value of the first field of that name, or the empty string.
    std::string GetHeader(const std::string& name) const;
    // The whole value of the first field of that name in which `pattern` finds
    // a group 1; the empty string when none does. An invalid pattern throws
    // boost::regex_error.
    std::string GetHeaderRegex(const std::string& name, const std::string& pattern) const;

    // A copy whose cookie field also carries `cookies`; an unchanged copy for an empty map.
    HttpHeaders ApplyCookies(const HttpCookies& cookies) const;

private:
    HttpHeaders& setHeader(std::string name, std::string value);
};

std::string GetHttpHeaderValue(const HttpHeaders& headers, const std::string& name);
std::string GetHttpHeaderValueRegex(const HttpHeaders& headers, const std::string& name, const std::string& pattern);
// `source` applied over `target` (operator+=); returns `target`.
HttpHeaders& ApplyHeaders(HttpHeaders& target, const HttpHeaders& source);
HttpHeaders ApplyCookies(const HttpHeaders& headers, const HttpCookies& cookies);

}  // namespace quillmark::http
