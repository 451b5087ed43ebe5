#pragma once
// The Channel of every log record of the advertisement provider.

namespace quillmark::advertisement::log {

inline constexpr const char channel[] = "Advertisement";

}  // namespace quillmark::advertisement::log
