#pragma once
// The library's own error categories, for values that come from the other
// side of a connection: HTTP statuses and the reply codes of SOCKS proxies.
// Each accessor returns the one process-wide object of its category.

#include <string>

#include <boost/system/error_category.hpp>
#include <boost/system/error_condition.hpp>

namespace quillmark::http {

namespace detail {

// Values are HTTP status codes; 401, 403 and 404 map to the portable
// permission_denied and no_such_file_or_directory conditions.
class http_category : public boost::system::error_category {
public:
    constexpr http_category() noexcept = default;
    const char* name() const noexcept override;
    boost::system::error_condition default_error_condition(int value) const noexcept override;
    std::string message(int value) const override;
};

}  // namespace detail

const boost::system::error_category& get_http_error_category();

namespace error {

// Values are the reply code byte of a SOCKS4 reply (90 granted).
class socks4_category : public boost::system::error_category {
public:
    constexpr socks4_category() noexcept = default;
    const char* name() const noexcept override;
    boost::system::error_condition default_error_condition(int value) const noexcept override;
    std::string message(int value) const override;
};

// Values are the reply field of a SOCKS5 reply (0 succeeded).
class socks5_category : public boost::system::error_category {
public:
    constexpr socks5_category() noexcept = default;
    const char* name() const noexcept override;
    boost::system::error_condition default_error_condition(int value) const noexcept override;
    std::string message(int value) const override;
};

const boost::system::error_category& get_socks4_error_category();
const boost::system::error_category& get_socks5_error_category();

}  // namespace error

}  // namespace quillmark::http
