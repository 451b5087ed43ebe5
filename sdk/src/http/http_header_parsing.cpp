#include "http/http_header_parsing.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/lexical_cast/try_lexical_convert.hpp>

// The fields and cookies come from peers, so they are read by scanners rather
// than by backtracking patterns, which give up with an exception on long
// inputs. Each scanner yields what Perl-style searching with the pattern in
// its comment would, "^" and "$" matching at line breaks.

namespace quillmark::http {

namespace {

// What "\s" matches in the C locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The characters at which "^" and "$" see a line end.
bool isLineBreak(char c) {
    return c == '\n' || c == '\r' || c == '\f';
}

// "^" at `pos`: the text's start, or just after a line break, but not
// between the CR and the LF of a pair.
bool atLineStart(const std::string& text, std::size_t pos) {
    if (pos == 0)
        return true;
    const char before = text[pos - 1];
    return isLineBreak(before) && !(before == '\r' && pos < text.size() && text[pos] == '\n');
}

// "$" at `pos` > 0: the text's end, or just before a line break that is not
// the LF of a CR LF pair.
bool atLineEnd(const std::string& text, std::size_t pos) {
    if (pos == text.size())
        return true;
    return isLineBreak(text[pos]) && !(text[pos - 1] == '\r' && text[pos] == '\n');
}

std::size_t skipSpaces(const std::string& text, std::size_t pos) {
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    return pos;
}

// Reads "\d+" at `pos` into `number`; false when there is no digit. A number
// beyond 64 bits sets `overflow` and is read on to its end.
bool readNumber(const std::string& text, std::size_t& pos, unsigned long long& number, bool& overflow) {
    const std::size_t first = pos;
    number = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        const unsigned digit = static_cast<unsigned>(text[pos] - '0');
        if (number > (std::numeric_limits<unsigned long long>::max() - digit) / 10)
            overflow = true;
        number = number * 10 + digit;
    }
    return pos != first;
}

// \s*([^=]+)\s*=\s*([^;]*)(?:;|\z), the leftmost match at or after `pos`;
// `pos` moves past it. The end of the text ends a last pair as ";" would.
bool nextCookiePair(const std::string& text, std::size_t& pos, std::pair<std::string, std::string>& pair) {
    const std::size_t size = text.size();
    for (std::size_t start = pos; start < size; ++start) {
        std::size_t nameBegin = skipSpaces(text, start);
        if (nameBegin == size)
            return false;
        if (text[nameBegin] == '=') {
            if (nameBegin == start)
                continue;
            // The name needs a character: the blank run gives its last one back.
            --nameBegin;
        }
        const std::size_t equals = text.find('=', nameBegin + 1);
        if (equals == std::string::npos)
            return false;
        const std::size_t valueBegin = skipSpaces(text, equals + 1);
        const std::size_t valueEnd = std::min(text.find(';', valueBegin), size);
        pair.first.assign(text, nameBegin, equals - nameBegin);
        pair.second.assign(text, valueBegin, valueEnd - valueBegin);
        if (pair.second == "\"\"")
            pair.second.clear();
        pos = std::min(valueEnd + 1, size);
        return true;
    }
    return false;
}

}  // namespace

std::string GetHttpContentType(const HttpHeaders& headers) {
    return headers.GetHeader("Content-Type");
}

boost::optional<unsigned long long> GetHttpContentSizeOpt(const HttpHeaders& headers) {
    for (const auto& header : headers) {
        unsigned long long size = 0;
        if (boost::algorithm::iequals(header.name, "Content-Length") &&
            boost::conversion::try_lexical_convert(header.value, size))
            return size;
    }
    return boost::none;
}

unsigned long long GetHttpContentSize(const HttpHeaders& headers, unsigned long long fallback) {
    return GetHttpContentSizeOpt(headers).value_or(fallback);
}

bool GetChunkedEncoding(const HttpHeaders& headers) {
    return std::any_of(headers.begin(), headers.end(), [](const HttpHeader& header) {
        return boost::algorithm::iequals(header.name, "Transfer-Encoding") &&
               boost::algorithm::iequals(header.value, "chunked");
    });
}

// \s*bytes\s*(\d+)-(\d+)/(\d+): only the first match is converted.
HttpContentRange ExtractHttpContentRange(const std::string& value) {
    static const std::string unit = "bytes";
    for (std::size_t at = value.find(unit); at != std::string::npos; at = value.find(unit, at + 1)) {
        std::size_t pos = skipSpaces(value, at + unit.size());
        HttpContentRange range;
        bool overflow = false;
        if (!readNumber(value, pos, range.first, overflow) || pos == value.size() || value[pos++] != '-')
            continue;
        if (!readNumber(value, pos, range.last, overflow) || pos == value.size() || value[pos++] != '/')
            continue;
        if (!readNumber(value, pos, range.total, overflow))
            continue;
        if (overflow)
            return {};
        range.valid = true;
        return range;
    }
    return {};
}

HttpContentRange GetHttpContentRange(const HttpHeaders& headers) {
    const auto found = headers.Find("Content-Range");
    return found == headers.end() ? HttpContentRange() : ExtractHttpContentRange(found->value);
}

std::string redirectLocation(const HttpHeaders& headers) {
    return headers.GetHeader("location");
}

// ^([^:]+):\s+(.+?)$ with "." matching line breaks too.
HttpHeaders ParseHttpHeaders(const std::string& text) {
    HttpHeaders headers;
    const std::size_t size = text.size();
    std::size_t pos = 0;
    while (pos < size) {
        std::size_t start = pos;
        while (start < size && !atLineStart(text, start))
            ++start;
        if (start == size)
            break;
        const std::size_t colon = text.find(':', start);
        if (colon == std::string::npos)
            break;
        if (colon == start) {
            pos = start + 1;
            continue;
        }
        std::size_t valueBegin = skipSpaces(text, colon + 1);
        const std::size_t spaces = valueBegin - colon - 1;
        if (spaces == 0) {
            // Every start up to this colon meets the same colon.
            pos = colon + 1;
            continue;
        }
        if (valueBegin == size) {
            // Blanks up to the end: the value is the last of them, if the colon keeps one.
            if (spaces < 2)
                break;
            valueBegin = size - 1;
        }
        std::size_t valueEnd = valueBegin + 1;
        while (!atLineEnd(text, valueEnd))
            ++valueEnd;
        HttpHeader header;  // member-wise: the name may hold line breaks
        header.name.assign(text, start, colon - start);
        header.value.assign(text, valueBegin, valueEnd - valueBegin);
        headers.push_back(std::move(header));
        pos = valueEnd;
    }
    return headers;
}

std::string dbgFormatHeaders(const HttpSimpleResponse& response) {
    std::string text;
    for (const auto& header : response.headers)
        text += header.name + " : " + header.value + "\n";
    return text;
}

HttpCookies ExtractHttpCookies(const std::string& text) {
    HttpCookies cookies;
    std::size_t pos = 0;
    std::pair<std::string, std::string> pair;
    while (nextCookiePair(text, pos, pair))
        cookies.SetCookie(pair);
    return cookies;
}

std::pair<std::string, std::string> ExtractHttpCookie(const std::string& text) {
    std::size_t pos = 0;
    std::pair<std::string, std::string> pair;
    if (!nextCookiePair(text, pos, pair))
        return {};
    return pair;
}

void ParseHttpCookies(const HttpHeaders& headers, HttpCookies& cookies) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& header : headers) {
        if (boost::algorithm::iequals(header.name, "Set-Cookie"))
            pairs.push_back(ExtractHttpCookie(header.value));
    }
    // The longest value of a name is entered last and wins; an empty one cannot undo a later value.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); });
    for (auto& pair : pairs)
        cookies.SetCookie(std::move(pair));
}

HttpCookies ParseHttpCookies(const HttpHeaders& headers) {
    HttpCookies cookies;
    ParseHttpCookies(headers, cookies);
    return cookies;
}

std::string UseHttpCookies(const HttpCookies& cookies) {
    std::string text;
    bool first = true;
    for (const auto& [name, value] : cookies) {
        if (!first)
            text += "; ";
        first = false;
        text += name;
        text += '=';
        text += value;
    }
    return text;
}

bool isSslShortRead(const boost::system::error_code& error) {
    return error == boost::system::error_code(boost::asio::ssl::error::stream_truncated);
}

}  // namespace quillmark::http
