/*
 * Builds the request an HTTP stream sends from an options tree, checking each piece that goes
 * verbatim onto the wire before it is set. makeRequest reads the method, checks the target, fills
 * the remaining fields, attaches the body as a view of the "content" string and lets Beast derive
 * the payload fields last. Any refusal sets `ec` and returns a default-constructed request, so
 * callers test `ec`, not the result.
 */
#include "http/detail/http_request.h"

#include <algorithm>

#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>

#include "http/detail/authorization.h"

namespace quillmark::http::detail {

namespace http = boost::beast::http;

namespace {

bool fitsOnALine(boost::beast::string_view text) {
    // An empty string passes, so a caller that needs a non-empty value checks that itself.
    return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

bool isNumber(const std::string& text) {
    // No sign is accepted: "-1" and "+80" are not numbers, while "080" is.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

http::verb readMethod(const OptionsTree& options, boost::system::error_code& ec) {
    // get_optional also gives none for a value that does not convert to int, so such a value
    // yields GET without an error.
    const auto number = options.get_optional<int>("method");
    if (!number)
        return http::verb::get;
    // Beast throws from inside the write for a number it has no text for.
    if (*number <= static_cast<int>(http::verb::unknown) || *number > static_cast<int>(http::verb::unlink)) {
        ec = http::error::bad_method;
        return http::verb::get;
    }
    return static_cast<http::verb>(*number);
}

std::string hostField(const OptionsTree& options, const std::string& host, const std::string& defaultPort) {
    const std::string service = options.get<std::string>("service", "");
    // Example: host "files", service "8443", default "443" gives "files:8443"; service "443" or
    // "https" gives "files".
    if (isNumber(service) && service != defaultPort)
        return host + ":" + service;
    return host;
}

}  // namespace

HttpRequest makeRequest(const std::string& target, OptionsTree& options, bool viaProxy,
                        const std::string& defaultPort, boost::system::error_code& ec) {
    // Cleared first so that an error left in the caller's code does not fail a good request.
    ec = {};
    const http::verb method = readMethod(options, ec);
    if (ec)
        return {};
    if (!fitsOnALine(target)) {
        ec = http::error::bad_target;
        return {};
    }
    HttpRequest request(method, target.empty() ? "/" : target, options.get<int>("version", 11));
    if (const auto keepAlive = options.get_optional<bool>("keep_alive"))
        request.keep_alive(*keepAlive);
    if (const auto host = options.get_optional<std::string>("host")) {
        if (!fitsOnALine(*host)) {
            ec = http::error::bad_value;
            return {};
        }
        request.set(http::field::host, hostField(options, *host, defaultPort));
    }
    if (const auto additional = options.get_child_optional("additional")) {
        for (const auto& [name, node] : *additional) {
            // The checking setters of the header records can be bypassed; the wire cannot.
            if (name.empty() || !fitsOnALine(name)) {
                ec = http::error::bad_field;
                return {};
            }
            if (!fitsOnALine(node.data())) {
                ec = http::error::bad_value;
                return {};
            }
            // insert, not set: a name repeated under "additional" keeps every value, in tree
            // order.
            request.insert(name, node.data());
        }
    }
    if (viaProxy) {
        if (const auto user = options.get_optional<std::string>("proxy.user"))
            request.set(http::field::proxy_authorization,
                        authorization::createBasicToken(*user, options.get<std::string>("proxy.password", "")));
    }
    // Added after the extra fields so that a caller's own Accept or Accept-Encoding is kept.
    if (request.find(http::field::accept) == request.end())
        request.set(http::field::accept, "*/*");
    if (request.find(http::field::accept_encoding) == request.end())
        request.set(http::field::accept_encoding, "gzip, deflate");
    const auto content = options.find("content");
    if (content != options.not_found()) {
        // The body points into this string, hence the non-const tree: it must outlive the request
        // and stay unchanged while the request is written.
        std::string& body = content->second.data();
        request.body() = boost::span<char>(body.data(), body.size());
    }
    // Runs last, once the body is attached, so the length it sets matches the body.
    request.prepare_payload();
    return request;
}

}  // namespace quillmark::http::detail
