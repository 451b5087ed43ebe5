#pragma once
// The Channel of every log record of the HTTP transport.

namespace quillmark::http::log {

inline constexpr const char channel[] = "http";

}  // namespace quillmark::http::log
