/*
 * Gives HTTP statuses and SOCKS4 and SOCKS5 reply codes their own error categories. Each has a
 * name, a message for each known value and a mapping of some values to the portable errc
 * conditions, so callers can test errors against those conditions. Each accessor hands out a
 * function-local static built on first use, so every error made through it refers to one and the
 * same category object.
 */
#include "http/http_error_categories.h"

#include <boost/beast/http/status.hpp>
#include <boost/system/errc.hpp>

namespace quillmark::http {

namespace detail {

const char* http_category::name() const noexcept {
    return "quillmark.http";
}

boost::system::error_condition http_category::default_error_condition(int value) const noexcept {
    using boost::beast::http::status;
    // A negative value becomes a large unsigned number that matches no status and falls to the
    // default.
    switch (boost::beast::http::int_to_status(static_cast<unsigned>(value))) {
        case status::unauthorized:
        case status::forbidden:
            return boost::system::errc::make_error_condition(boost::system::errc::permission_denied);
        case status::not_found:
            return boost::system::errc::make_error_condition(boost::system::errc::no_such_file_or_directory);
        default:
            // Every other status stays in this category and equals no generic condition.
            return {value, *this};
    }
}

std::string http_category::message(int value) const {
    // An exception from the reason lookup gives the fixed text instead of escaping message.
    try {
        const auto reason =
            boost::beast::http::obsolete_reason(boost::beast::http::int_to_status(static_cast<unsigned>(value)));
        return std::string(reason.data(), reason.size());
    } catch (...) {
        return "Unknown HTTP error";
    }
}

}  // namespace detail

const boost::system::error_category& get_http_error_category() {
    // Built on the first call, with initialization made thread-safe by C++11 statics; every call
    // returns the same object.
    static const detail::http_category category;
    return category;
}

namespace error {

namespace {

boost::system::error_condition generic(boost::system::errc::errc_t value) {
    return boost::system::errc::make_error_condition(value);
}

}  // namespace

const char* socks4_category::name() const noexcept {
    return "quillmark.http.socks4";
}

boost::system::error_condition socks4_category::default_error_condition(int value) const noexcept {
    // A granted request (90) maps to success, so it compares equal to errc::success; 91 has no
    // portable condition and stays here.
    switch (value) {
        case 90:
            return generic(boost::system::errc::success);
        case 92:
        case 93:
            return generic(boost::system::errc::permission_denied);
        default:
            return {value, *this};
    }
}

std::string socks4_category::message(int value) const {
    switch (value) {
        case 90:
            return "request granted";
        case 91:
            return "request rejected or failed";
        case 92:
            return "server can't connect to identd on the client";
        case 93:
            return "client program and identd report different user-ids";
        default:
            return "general socks4 error";
    }
}

const char* socks5_category::name() const noexcept {
    return "quillmark.http.socks5";
}

boost::system::error_condition socks5_category::default_error_condition(int value) const noexcept {
    using boost::system::errc::errc_t;
    // Reply 1, a general failure, has no portable match and stays in this category; 6, TTL
    // expired, maps to stream_timeout.
    switch (value) {
        case 0:
            return generic(errc_t::success);
        case 2:
            return generic(errc_t::permission_denied);
        case 3:
            return generic(errc_t::network_unreachable);
        case 4:
            return generic(errc_t::host_unreachable);
        case 5:
            return generic(errc_t::connection_refused);
        case 6:
            return generic(errc_t::stream_timeout);
        case 7:
        case 8:
            return generic(errc_t::no_protocol_option);
        default:
            return {value, *this};
    }
}

std::string socks5_category::message(int value) const {
    switch (value) {
        case 0:
            return "succeeded";
        case 1:
            return "general server failure";
        case 2:
            return "connection not allowed by ruleset";
        case 3:
            return "network unreachable";
        case 4:
            return "host unreachable";
        case 5:
            return "connection refused";
        case 6:
            return "TTL expired";
        case 7:
            return "command not supported";
        case 8:
            return "address type not supported";
        default:
            return "socks5 error";
    }
}

const boost::system::error_category& get_socks4_error_category() {
    // A single object for the process, built on first use, like the HTTP category's.
    static const socks4_category category;
    return category;
}

const boost::system::error_category& get_socks5_error_category() {
    static const socks5_category category;
    return category;
}

}  // namespace error

}  // namespace quillmark::http
