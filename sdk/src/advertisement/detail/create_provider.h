#pragma once
// The body of a fetch thread: download the feed, build the provider, report.

#include <string>

#include "advertisement/detail/fetch_control.h"
#include "advertisement/provider.h"

namespace quillmark::advertisement {

// Calls `callback` once: Ready with the provider, DownloadFailed when the page
// was not a whole 200 response, ParseFailed when the feed could not be read or
// the callback threw on Ready. A fetch stopped through `control` calls nothing:
// that happens at exit, when the callback's objects may be gone. Never throws.
void create_provider(const http::HttpApplicationContext& context, const std::string& feedUrl,
                     const std::string& appId, const std::string& os, const std::string& version,
                     const std::string& region, const std::string& locale, const provider::callback_type& callback,
                     details::fetch_control& control);

}  // namespace quillmark::advertisement
