#pragma once
// Basic credentials (RFC 7617), for the requests that a proxy asks them of.

#include <string>

namespace quillmark::http::detail::authorization {

// "Basic " and the Base64 (RFC 4648, padded) of "user:password".
std::string createBasicToken(const std::string& user, const std::string& password);

}  // namespace quillmark::http::detail::authorization
