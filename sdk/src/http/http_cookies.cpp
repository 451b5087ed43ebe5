/*
 * SetCookie erases on an empty value instead of storing it, and both the pair constructor and
 * MergeCookies pass through it.
 */
#include "http/http_cookies.h"

namespace quillmark::http {

HttpCookies::HttpCookies() {
    // Rehashes once entries outnumber buckets.
    max_load_factor(1.0f);
}

HttpCookies::HttpCookies(std::pair<std::string, std::string> cookie) : HttpCookies() {
    SetCookie(std::move(cookie));
}

void HttpCookies::SetCookie(std::string name, std::string value) {
    if (value.empty()) {
        erase(name);
        return;
    }
    insert_or_assign(std::move(name), std::move(value));
}

void HttpCookies::SetCookie(std::pair<std::string, std::string> cookie) {
    SetCookie(std::move(cookie.first), std::move(cookie.second));
}

std::string HttpCookies::GetValue(const std::string& name) const {
    const auto found = find(name);
    // Returns a copy, so the result stays valid after the map changes.
    return found == end() ? std::string() : found->second;
}

void MergeCookies(HttpCookies& target, const HttpCookies& source) {
    for (const auto& [name, value] : source)
        target.SetCookie(name, value);
}

}  // namespace quillmark::http
