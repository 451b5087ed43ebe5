#include "http/url_parts.h"

#include <algorithm>
#include <cctype>

#include <boost/url/parse.hpp>

namespace quillmark::http {

std::string UrlParts::connectHost() const {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

UrlParts ParseUrl(const std::string& url) {
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed)
        return {};
    const boost::urls::url_view& view = *parsed;

    UrlParts parts;
    parts.scheme = view.scheme();
    parts.user_info = view.encoded_userinfo();
    parts.host = view.encoded_host();
    parts.port = view.port();
    parts.path = view.encoded_path();
    parts.query = view.encoded_query();
    parts.fragment = view.encoded_fragment();

    // The parser stops a port at its first non-digit and reads the rest as a
    // relative path ("http://host:80x/" gives port "80", path "x/").
    const bool portIsDigits =
        std::all_of(parts.port.begin(), parts.port.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    const bool pathFitsAuthority = !view.has_authority() || parts.path.empty() || parts.path.front() == '/';
    if (!portIsDigits || !pathFitsAuthority)
        return {};
    parts.valid = true;
    return parts;
}

}  // namespace quillmark::http
