#pragma once
// URLs and request targets as log records show them: without the query and
// fragment, which may carry tokens and personal data.

#include <string>

namespace quillmark::http::detail {

inline std::string withoutQuery(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

}  // namespace quillmark::http::detail
