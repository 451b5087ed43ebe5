/*
 * Implements the header list's lookups and setters on top of the vector it extends. Every lookup
 * goes through findField, a case-insensitive scan that stops at the first match, and the setters
 * build on FindOrAdd, so setting a name that repeats changes only its first field. Names and
 * values are checked for CR, LF and NUL before a field is created or overwritten. Cookie
 * application works on a copy and extends or creates its "Cookie" field. The free functions only
 * forward to the members.
 */
#include "http/http_headers.h"

#include <algorithm>
#include <stdexcept>

#include <boost/algorithm/string/predicate.hpp>

#include "core/search_regex.h"
#include "http/http_header_parsing.h"

namespace quillmark::http {

namespace detail {

void requireFieldText(const std::string& text, const char* what) {
    // The set is built with an explicit length of 3 so that the NUL is part of it; a plain
    // "\r\n\0" literal would end at the NUL and let NUL through.
    if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw std::invalid_argument(std::string(what) + " holds CR, LF or NUL");
}

}  // namespace detail

namespace {

// One template body serves both the const and the non-const Find.
template <typename Iterator>
Iterator findField(Iterator first, Iterator last, const std::string& name) {
    return std::find_if(first, last,
                        [&name](const HttpHeader& header) { return boost::algorithm::iequals(header.name, name); });
}

}  // namespace

HttpHeaders::iterator HttpHeaders::Find(const std::string& name) {
    return findField(begin(), end(), name);
}

HttpHeaders::const_iterator HttpHeaders::Find(const std::string& name) const {
    return findField(begin(), end(), name);
}

// The name is checked even when it already exists; the returned reference is invalidated by any
// later append that makes the vector grow.
HttpHeader& HttpHeaders::FindOrAdd(const std::string& name) {
    detail::requireFieldText(name, "header name");
    const auto found = Find(name);
    if (found != end())
        return *found;
    return emplace_back(name, std::string());
}

std::string& HttpHeaders::operator[](const std::string& name) {
    return FindOrAdd(name).value;
}

HttpHeaders& HttpHeaders::setHeader(std::string name, std::string value) {
    // The value is checked before FindOrAdd runs, so a bad value throws before a missing name is
    // appended; checked afterwards, it would leave a new empty field behind.
    detail::requireFieldText(value, "header value");
    FindOrAdd(name).value = std::move(value);
    return *this;
}

HttpHeaders& HttpHeaders::operator+=(const HttpHeaders& other) {
    // All checked first, so a refused field leaves the list as it was.
    for (const auto& header : other) {
        detail::requireFieldText(header.name, "header name");
        detail::requireFieldText(header.value, "header value");
    }
    // Since each set overwrites the first match, repeats in `other` collapse: other = [A: 1, a: 2]
    // leaves the target one field of that name holding "2".
    for (const auto& header : other)
        setHeader(header.name, header.value);
    return *this;
}

std::string HttpHeaders::GetHeader(const std::string& name) const {
    const auto found = Find(name);
    return found == end() ? std::string() : found->value;
}

std::string HttpHeaders::GetHeaderRegex(const std::string& name, const std::string& pattern) const {
    // Unlike GetHeader, this scans every field of that name, not only the first; a field for which
    // SearchRegex gives an empty string is passed over.
    for (const auto& header : *this) {
        if (boost::algorithm::iequals(header.name, name) && !SearchRegex(header.value, pattern, 1).empty())
            return header.value;
    }
    return {};
}

HttpHeaders HttpHeaders::ApplyCookies(const HttpCookies& cookies) const {
    HttpHeaders result(*this);
    if (cookies.empty())
        return result;
    const std::string rendered = UseHttpCookies(cookies);
    // FindOrAdd matches "cookie" in any case; an existing "a=1" plus cookies {b: 2} becomes "a=1;
    // b=2".
    HttpHeader& field = result.FindOrAdd("Cookie");
    if (field.value.empty())
        field.value = rendered;
    else
        field.value += "; " + rendered;
    return result;
}

std::string GetHttpHeaderValue(const HttpHeaders& headers, const std::string& name) {
    return headers.GetHeader(name);
}

std::string GetHttpHeaderValueRegex(const HttpHeaders& headers, const std::string& name, const std::string& pattern) {
    return headers.GetHeaderRegex(name, pattern);
}

HttpHeaders& ApplyHeaders(HttpHeaders& target, const HttpHeaders& source) {
    return target += source;
}

HttpHeaders ApplyCookies(const HttpHeaders& headers, const HttpCookies& cookies) {
    return headers.ApplyCookies(cookies);
}

}  // namespace quillmark::http
