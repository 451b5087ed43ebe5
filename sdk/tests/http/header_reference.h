#pragma once
// Reference results for the header and cookie scanners: Perl-style searches
// with Boost.Regex over the patterns the scanners stand for. The searches give
// up with std::runtime_error on long inputs, so tests and the fuzz target
// compare only where they answer. Also a flat view of a header list.

#include <string>
#include <utility>
#include <vector>

#include <boost/lexical_cast.hpp>
#include <boost/regex.hpp>

#include "http/http_header_parsing.h"
#include "http/http_headers.h"

namespace qmtest {

using Fields = std::vector<std::pair<std::string, std::string>>;

inline Fields fields(const quillmark::http::HttpHeaders& headers) {
    Fields result;
    for (const auto& header : headers)
        result.emplace_back(header.name, header.value);
    return result;
}

inline Fields regexSearchAll(const std::string& text, const char* pattern) {
    const boost::regex expression(pattern);
    Fields result;
    for (boost::sregex_iterator match(text.begin(), text.end(), expression), end; match != end; ++match)
        result.emplace_back(match->str(1), match->str(2));
    return result;
}

inline Fields referenceHeaderFields(const std::string& text) {
    return regexSearchAll(text, "^([^:]+):\\s+(.+?)$");
}

// The cookie pattern with the end of the text ending a last pair as ";" does;
// a value of two double quotes is the empty value.
inline Fields referenceCookiePairs(const std::string& text) {
    Fields pairs = regexSearchAll(text, "\\s*([^=]+)\\s*=\\s*([^;]*)(?:;|\\z)");
    for (auto& pair : pairs) {
        if (pair.second == "\"\"")
            pair.second.clear();
    }
    return pairs;
}

inline quillmark::http::HttpCookies referenceCookies(const std::string& text) {
    quillmark::http::HttpCookies cookies;
    for (const auto& pair : referenceCookiePairs(text))
        cookies.SetCookie(pair);
    return cookies;
}

inline quillmark::http::HttpContentRange referenceContentRange(const std::string& value) {
    static const boost::regex expression("\\s*bytes\\s*([\\d]+)-([\\d]+)/([\\d]+)");
    boost::smatch match;
    quillmark::http::HttpContentRange range;
    if (!boost::regex_search(value, match, expression))
        return range;
    try {
        range.first = boost::lexical_cast<unsigned long long>(match.str(1));
        range.last = boost::lexical_cast<unsigned long long>(match.str(2));
        range.total = boost::lexical_cast<unsigned long long>(match.str(3));
    } catch (const boost::bad_lexical_cast&) {
        return {};
    }
    range.valid = true;
    return range;
}

inline bool sameRange(const quillmark::http::HttpContentRange& a, const quillmark::http::HttpContentRange& b) {
    return a.valid == b.valid && a.first == b.first && a.last == b.last && a.total == b.total;
}

}  // namespace qmtest
