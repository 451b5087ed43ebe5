#pragma once
// The cookies of a request or a response: name to value, without order.

#include <string>
#include <unordered_map>
#include <utility>

namespace quillmark::http {

class HttpCookies : public std::unordered_map<std::string, std::string> {
public:
    HttpCookies();
    // A map holding the pair, or an empty one when its value is empty.
    explicit HttpCookies(std::pair<std::string, std::string> cookie);

    // An empty value erases the cookie, so no entry ever has an empty value.
    void SetCookie(std::string name, std::string value);
    void SetCookie(std::pair<std::string, std::string> cookie);

    // The stored value, or the empty string.
    std::string GetValue(const std::string& name) const;
};

// Enters every cookie of `source` into `target`; `source` wins on equal names.
void MergeCookies(HttpCookies& target, const HttpCookies& source);

}  // namespace quillmark::http
