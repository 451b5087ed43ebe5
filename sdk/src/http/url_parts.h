#pragma once
// The components of an absolute URL, as written.

#include <string>

namespace quillmark::http {

struct UrlParts {
    bool valid = false;
    // Each part as it stands in the URL, without percent-decoding; an absent
    // part is empty. `host` keeps the brackets of an IPv6 literal, the form the
    // Host field carries.
    std::string scheme, user_info, host, port, path, query, fragment;

    // The host to resolve and connect to: `host` without IPv6 brackets.
    std::string connectHost() const;
};

// A URL that is not an absolute URI gives valid == false and empty parts; so
// does one whose port is not all digits, or whose path after an authority
// does not start with "/" (as in "http://host:80x/").
UrlParts ParseUrl(const std::string& url);

}  // namespace quillmark::http
