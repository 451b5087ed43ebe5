/*
 * Stores each value of the ad, keeping its text both as given and as the wide string that
 * utf8_to_utf16 returns.
 */
#include "advertisement/instance_impl.h"

#include <utility>

#include "core/encoding.h"

namespace quillmark::advertisement {

instance_impl::instance_impl(std::string id, std::string url, const std::string& text, std::string bannerUrl)
    : id_(std::move(id)),
      url_(std::move(url)),
      text_(utf8_to_utf16(text)),
      textUtf8_(text),
      bannerUrl_(std::move(bannerUrl)) {}

}  // namespace quillmark::advertisement
