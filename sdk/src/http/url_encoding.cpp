/*
 * URL helpers and escape decoders, written as independent free functions whose only state is
 * function-local static tables and compiled regexes. The regex decoders run through
 * replaceMatches, which walks the matches left to right and lets a per-pattern lambda append each
 * replacement, so the output of a match is never scanned again. Characters built from numbers go
 * through codePointToUtf8.
 */
#include "http/url_encoding.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/join.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/regex.hpp>

#include "core/encoding.h"
#include "core/text.h"

namespace quillmark::http {

namespace {

// The text with every match of `pattern` replaced by what `replace` appends
// for it; the text between and after matches is copied.
template <typename Replace>
std::string replaceMatches(const std::string& text, const boost::regex& pattern, Replace replace) {
    std::string result;
    auto copied = text.begin();
    for (boost::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match) {
        result.append(copied, (*match)[0].first);
        replace(*match, result);
        copied = (*match)[0].second;
    }
    result.append(copied, text.end());
    return result;
}

// One code point in UTF-8; nothing for a value that is no character. The
// dropping converter: utf16_to_utf8 writes surrogates and values beyond
// U+10FFFF as invalid bytes.
std::string codePointToUtf8(std::uint32_t code) {
    return wstring_to_utf8(std::wstring(1, static_cast<wchar_t>(code)));
}

bool isUrlSafe(unsigned char c) {
    static const std::string marks = "-_.!'()*";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           marks.find(static_cast<char>(c)) != std::string::npos;
}

}  // namespace

void RebuildUrl(std::string& url) {
    const std::size_t separator = url.find("://");
    const std::size_t restBegin = separator == std::string::npos ? 0 : separator + 3;

    // Splitting at every "/" already leaves the empty last segment of a trailing "/".
    std::vector<std::string> segments;
    const std::string rest = url.substr(restBegin);
    boost::algorithm::split(segments, rest, [](char c) { return c == '/'; });

    for (std::size_t i = 0; i < segments.size();) {
        if (segments[i] == "..") {
            // A ".." at index 0, or at index 1 after an empty first segment from a leading "/",
            // has nothing of its own to remove; the throw comes before `url` is assigned.
            if (i == 0 || (i == 1 && segments[0].empty()))
                throw std::string("Can't build Url");
            segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(i) - 1,
                           segments.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            --i;
        } else if (segments[i] == ".") {
            // A "." is dropped without moving i, so "a/./b" gives "a/b" and "a/b/." gives "a/b".
            segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    url = url.substr(0, restBegin) + boost::algorithm::join(segments, "/");
}

bool UrlHasParameters(const std::string& url) {
    return url.find('?') != std::string::npos;
}

std::string UrlEncode(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    // Works byte by byte, so each byte of a multibyte UTF-8 character is escaped on its own: a
    // space gives "%20", and the byte 0xC3 gives "%C3" from the upper-case table.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUrlSafe(byte)) {
            result += c;
        } else {
            result += '%';
            result += digits[byte >> 4];
            result += digits[byte & 0x0F];
        }
    }
    return result;
}

std::string UrlDecode(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            result += ' ';
        } else if (text[i] == '%' && text.size() - i > 2) {
            // For example "%41" is read from "41" as 0x41, giving the single byte 'A', and i then
            // skips both digits.
            const char hex[3] = {text[i + 1], text[i + 2], '\0'};
            result += static_cast<char>(std::strtol(hex, nullptr, 16) & 0xFF);
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::vector<std::pair<std::string, std::string>> DecodeParameters(const std::string& query) {
    const auto decode = [](std::string part) {
        boost::algorithm::replace_all(part, "+", " ");
        return UrlDecode(part);
    };
    std::vector<std::string> pieces;
    // The query is trimmed first, and a run of '&' and ';' counts as one separator, so "a=1&&b"
    // gives the pieces "a=1" and "b".
    boost::algorithm::split(pieces, boost::algorithm::trim_copy(query), boost::algorithm::is_any_of("&;"),
                            boost::algorithm::token_compress_on);
    std::vector<std::pair<std::string, std::string>> parameters;
    for (const auto& piece : pieces) {
        const auto parts = Split(piece, '=', boost::algorithm::token_compress_on);
        if (parts.size() == 2)
            parameters.emplace_back(decode(parts[0]), decode(parts[1]));
        else if (parts.size() == 1)
            parameters.emplace_back(decode(parts[0]), std::string());
    }
    return parameters;
}

std::string ReplaceXmlEsc(const std::string& text) {
    std::string result = text;
    boost::algorithm::replace_all(result, "&amp;", "&");
    boost::algorithm::replace_all(result, "&lt;", "<");
    boost::algorithm::replace_all(result, "&gt;", ">");
    boost::algorithm::replace_all(result, "&apos;", "'");
    boost::algorithm::replace_all(result, "&quot;", "\"");
    return result;
}

std::string ReplaceUCodes(const std::string& text) {
    // Fully qualified so the call reaches the enclosing namespace's function; an unqualified name
    // would find this function itself and recurse.
    return ::quillmark::ReplaceUCodes(text);
}

std::string ReplaceUCodes4(const std::string& text) {
    return ::quillmark::ReplaceUCodes4(text);
}

std::string ReplaceUCodes6(const std::string& text) {
    return ::quillmark::ReplaceUCodes6(text);
}

std::string ReplaceHtmlCodes(const std::string& text) {
    // Only decimal references match. "&#321;" gives 321 & 0xFF = 65, the byte 'A', so a value over
    // 255 wraps instead of becoming UTF-8.
    static const boost::regex pattern("&#([\\d]+);");
    return replaceMatches(text, pattern, [](const boost::smatch& match, std::string& out) {
        const auto number = boost::lexical_cast<std::int32_t>(match.str(1));
        out += static_cast<char>(static_cast<std::uint32_t>(number) & 0xFF);
    });
}

std::string ReplaceHtmlSpecialChars(const std::string& text) {
    static const boost::regex pattern("&(?:#([0-9]+)|(?:#0{0,1}x([0-9abcdefABCDEF]+))|([a-zA-Z]+));");
    return replaceMatches(text, pattern, [](const boost::smatch& match, std::string& out) {
        try {
            std::uint32_t code = 0;
            if (match[1].matched) {
                std::istringstream(match.str(1)) >> code;
            } else if (match[2].matched) {
                // std::hex reads the digits after the added "0x", so "&#x20AC;" gives 0x20AC, the
                // same code as the name "euro".
                std::istringstream("0x" + match.str(2)) >> std::hex >> code;
            } else {
                // Names are compared in lower case, so "&AMP;" gives '&'; an unknown name such as
                // "&nbsp;" gets the code 'X' and is written as "X".
                const std::string name = boost::algorithm::to_lower_copy(match.str(3));
                code = name == "quot"   ? 34
                       : name == "amp"  ? 38
                       : name == "lt"   ? 60
                       : name == "gt"   ? 62
                       : name == "euro" ? 8364
                                        : 'X';
            }
            // A number too large leaves the stream at its maximum, which names no character.
            out += codePointToUtf8(code);
        } catch (...) {
            out += 'X';
        }
    });
}

void ReplaceHtmlSpecialCharsInPlace(std::string& text) {
    text = ReplaceHtmlSpecialChars(text);
}

std::string ReplaceSlashSpecialChars(const std::string& text) {
    static const boost::regex pattern("\\\\x([0-9abcdefABCDEF]{2})");
    return replaceMatches(text, pattern, [](const boost::smatch& match, std::string& out) {
        try {
            // The regex allows exactly two hex digits, so the value is 0 to 255 and is written as
            // that code point, not as a raw byte: "\xE9" becomes two UTF-8 bytes.
            out += codePointToUtf8(static_cast<std::uint32_t>(std::stoul(match.str(1), nullptr, 16)));
        } catch (...) {
        }
    });
}

std::string ReplaceSlashEscaping(const std::string& text) {
    static const boost::regex pattern("\\\\(\\\\|/|\"|n)");
    return replaceMatches(text, pattern, [](const boost::smatch& match, std::string& out) {
        // Matches do not overlap and are taken left to right, so in the three characters \\n the
        // first two give one backslash and the n stays a letter.
        const char escaped = *match[1].first;
        out += escaped == 'n' ? '\n' : escaped;
    });
}

}  // namespace quillmark::http
