#pragma once
// The kinds of proxy a connection can go through, as numbered in the stream options.

#include <cstdint>

namespace quillmark::http {

enum class ProxyType : std::int32_t {
    Http = 0,
    // A tunnel for https; plain http goes through it as through Http.
    HttpConnect = 1,
    Socks4 = 2,
    Socks5 = 3,
};

}  // namespace quillmark::http
