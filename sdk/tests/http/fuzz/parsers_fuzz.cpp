// Feeds arbitrary bytes to the header, cookie, URL and text functions. Each
// must return, or throw only what it documents; the header and cookie
// scanners must also agree with the reference pattern searches wherever those
// answer. Anything else aborts, and libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include "header_reference.h"
#include "http/http_header_parsing.h"
#include "http/url_encoding.h"
#include "http/url_parts.h"

using namespace quillmark::http;

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "parsers_fuzz: %s\n", what);
        std::abort();
    }
}

// The backtracking references are slow on long inputs, and give up on some.
const std::size_t kReferenceLimit = 512;

void checkHeaders(const std::string& text) {
    const auto headers = ParseHttpHeaders(text);
    const auto contentRange = ExtractHttpContentRange(text);
    const auto cookies = ExtractHttpCookies(text);
    const auto first = ExtractHttpCookie(text);

    // One Set-Cookie field per line, built member-wise as a response's are.
    HttpHeaders setCookies;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        HttpHeader field;
        field.name = "Set-Cookie";
        field.value = text.substr(begin, end - begin);
        setCookies.push_back(std::move(field));
        begin = end + 1;
    }
    const auto parsed = ParseHttpCookies(setCookies);
    for (const auto& cookie : parsed)
        require(!cookie.second.empty(), "ParseHttpCookies stored an empty value");
    GetHttpContentRange(headers);
    GetHttpContentSizeOpt(headers);
    GetChunkedEncoding(headers);
    UseHttpCookies(cookies);

    if (text.size() > kReferenceLimit)
        return;
    try {
        require(qmtest::referenceHeaderFields(text) == qmtest::fields(headers), "ParseHttpHeaders differs");
        require(qmtest::referenceCookies(text) == cookies, "ExtractHttpCookies differs");
        const auto pairs = qmtest::referenceCookiePairs(text);
        require(pairs.empty() ? first == std::make_pair(std::string(), std::string()) : first == pairs.front(),
                "ExtractHttpCookie differs");
        require(qmtest::sameRange(qmtest::referenceContentRange(text), contentRange),
                "ExtractHttpContentRange differs");
    } catch (const std::runtime_error&) {
        // The reference gave up; the scanners have nothing to be compared with.
    }
}

void checkUrl(const std::string& text) {
    const UrlParts parts = ParseUrl(text);
    if (!parts.valid) {
        require(parts.scheme.empty() && parts.host.empty() && parts.path.empty(), "invalid URL with parts");
        return;
    }
    require(!parts.scheme.empty(), "valid URL without scheme");
    const bool bracketed = parts.host.size() >= 2 && parts.host.front() == '[';
    require(!bracketed || "[" + parts.connectHost() + "]" == parts.host, "connectHost kept brackets");
    for (const char c : parts.port)
        require(c >= '0' && c <= '9', "port with a non-digit");
}

void checkText(const std::string& text) {
    require(UrlDecode(UrlEncode(text)) == text, "UrlEncode does not round-trip");
    UrlDecode(text);
    DecodeParameters(text);
    UrlHasParameters(text);
    ReplaceXmlEsc(text);
    ReplaceUCodes(text);
    ReplaceUCodes4(text);
    ReplaceUCodes6(text);
    ReplaceHtmlSpecialChars(text);
    ReplaceSlashSpecialChars(text);
    ReplaceSlashEscaping(text);
    try {
        ReplaceHtmlCodes(text);
    } catch (const boost::bad_lexical_cast&) {
    }
    std::string url = text;
    try {
        RebuildUrl(url);
    } catch (const std::string& error) {
        require(error == "Can't build Url" && url == text, "RebuildUrl failed otherwise");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkHeaders(text);
    checkUrl(text);
    checkText(text);
    return 0;
}
