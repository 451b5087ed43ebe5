#pragma once
// The connection settings that a download turns into stream options: proxy,
// time-outs, throttling pause and redirect limit; and the bounds that keep a
// hostile peer from holding a download, or its memory, without end.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include <boost/signals2/signal.hpp>

#include "http/proxy_type.h"

namespace quillmark::http {

struct HttpProxySettings {
    ProxyType type = ProxyType::Http;
    std::string address;
    // A port number or a service name.
    std::string port = "http";
    std::string user;
    std::string password;
    // A proxy is used only when this is set and the address is not empty.
    bool enabled = true;
};

class HttpConnectionSettings {
public:
    static constexpr std::int64_t defaultOpenTimeout = 120000;
    static constexpr std::int64_t defaultReadTimeout = 120000;
    static constexpr std::int64_t defaultLimiterTimeout = 100;
    static constexpr std::int64_t defaultRequestTimeout = 120000;
    static constexpr std::uint64_t defaultMaxBodyBytes = std::uint64_t(32) << 20;
    static constexpr std::uint64_t defaultMinTransferBytes = 1024;
    static constexpr std::int64_t defaultMinTransferWindow = 60000;

    HttpConnectionSettings() = default;
    // Copies everything but the signal: the copy starts without slots.
    HttpConnectionSettings(const HttpConnectionSettings& other);
    HttpConnectionSettings& operator=(const HttpConnectionSettings&) = delete;
    virtual ~HttpConnectionSettings() = default;

    HttpProxySettings proxy;
    // From the start of the open to the response header.
    std::int64_t openTimeoutMs = defaultOpenTimeout;
    // For each body read.
    std::int64_t readTimeoutMs = defaultReadTimeout;
    // Pause before the next read while the bandwidth limit is exceeded.
    std::int64_t throttleWaitMs = defaultLimiterTimeout;
    // All ones: no limit.
    std::size_t maxRedirects = std::numeric_limits<std::size_t>::max();
    // Caps on decoding a response body; a body past them ends the download with an error.
    std::uint64_t maxDecompressedBytes = std::uint64_t(256) << 20;
    std::size_t maxContentCodings = 4;
    // Page downloads (kept in memory) only: the whole request, from its start to
    // the end of the body, and the body's size, as received and once decoded.
    // Zero: no bound.
    std::int64_t requestTimeoutMs = defaultRequestTimeout;
    std::uint64_t maxBodyBytes = defaultMaxBodyBytes;
    // Downloads into a file only: fewer body bytes than this in any such period
    // is a time-out. Zero in either: no bound.
    std::uint64_t minTransferBytes = defaultMinTransferBytes;
    std::int64_t minTransferWindowMs = defaultMinTransferWindow;
    boost::signals2::signal<void(const HttpProxySettings&)> proxyChanged;
};

}  // namespace quillmark::http
