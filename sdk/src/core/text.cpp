/*
 * Stateless string helpers over UTF-8 and wide strings. The four ReplaceUCodes variants share
 * decodeEscapes, which gathers every regex match of an escape, reads its digits with readEscape,
 * and writes the code through a per-output appender, joining adjacent surrogate escapes into one
 * code. extractJsonAfterRegex scans forward from a regex match, counting braces outside quoted
 * strings.
 */
#include "core/text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/regex.hpp>

#include "core/encoding.h"

namespace quillmark {

namespace {

// Kept: tab, line feed, carriage return. Dropped: other C0 controls, DEL and C1 controls,
// surrogates, U+FDD0 to U+FDDF, and every value above U+FFFD, such as U+FFFF or 0x1F600.
bool isRemovedFromXml(wchar_t c)
{
    const auto code = static_cast<std::uint32_t>(c);
    if (code == 0x09 || code == 0x0A || code == 0x0D)
        return false;
    return code <= 0x1F || (code >= 0x7F && code <= 0x9F) || (code >= 0xD800 && code <= 0xDFFF) ||
           (code >= 0xFDD0 && code <= 0xFDDF) || code > 0xFFFD;
}

enum class EscapeReading {
    Character,    // `code` names the character to write
    NoCharacter,  // a number, but below the offset: the escape is dropped
    NotANumber,   // no leading hex digit, or too large to read: kept as written
};

struct EscapeValue {
    EscapeReading reading;
    std::uint32_t code;
};

// Reads the digits the way a hexadecimal stream extraction would: up to the
// first character that is not a hex digit.
template <typename Iterator>
EscapeValue readEscape(Iterator first, Iterator last, std::uint32_t offset)
{
    if (first == last || hexDigitValue(*first) < 0)
        return {EscapeReading::NotANumber, 0};
    std::uint64_t value = 0;
    for (; first != last; ++first) {
        const int digit = hexDigitValue(*first);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Checked per digit, so the 64-bit value never overflows; nine significant digits already
        // exceed the limit.
        if (value > std::numeric_limits<std::uint32_t>::max())
            return {EscapeReading::NotANumber, 0};
    }
    // Example with offset 0x2500: digits "0025E9" give code 0xE9; "002400" is below the offset, so
    // nothing is written.
    if (value < offset)
        return {EscapeReading::NoCharacter, 0};
    return {EscapeReading::Character, static_cast<std::uint32_t>(value - offset)};
}

bool isHighSurrogate(std::uint32_t code)
{
    return code >= 0xD800 && code <= 0xDBFF;
}

bool isLowSurrogate(std::uint32_t code)
{
    return code >= 0xDC00 && code <= 0xDFFF;
}

// Replaces every match of `pattern` (group 1 holding the digits) with what
// `append` makes of the code it names. A high-surrogate escape directly
// followed by a low-surrogate escape names one character.
template <typename Char, typename Append>
std::basic_string<Char> decodeEscapes(const std::basic_string<Char>& text, const boost::basic_regex<Char>& pattern,
                                      std::uint32_t offset, Append append)
{
    using Iterator = typename std::basic_string<Char>::const_iterator;
    using Match = boost::match_results<Iterator>;

    // Gathered first so a high-surrogate escape can look at the following match.
    std::vector<Match> matches(boost::regex_iterator<Iterator>(text.begin(), text.end(), pattern),
                               boost::regex_iterator<Iterator>());

    std::basic_string<Char> result;
    Iterator copiedUpTo = text.begin();
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const Match& match = matches[i];
        result.append(copiedUpTo, match[0].first);
        copiedUpTo = match[0].second;
        try {
            const EscapeValue value = readEscape(match[1].first, match[1].second, offset);
            if (value.reading == EscapeReading::NotANumber) {
                result.append(match[0].first, match[0].second);
                continue;
            }
            if (value.reading == EscapeReading::NoCharacter)
                continue;

            std::uint32_t code = value.code;
            if (isHighSurrogate(code) && i + 1 < matches.size() && matches[i + 1][0].first == match[0].second) {
                const Match& next = matches[i + 1];
                const EscapeValue low = readEscape(next[1].first, next[1].second, offset);
                if (low.reading == EscapeReading::Character && isLowSurrogate(low.code)) {
                    // Example: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600;
                    // the low escape is consumed by moving copiedUpTo and skipping its match.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low.code - 0xDC00);
                    copiedUpTo = next[0].second;
                    ++i;
                }
            }
            append(result, code);
        } catch (...) {
            result += static_cast<Char>('X');
        }
    }
    result.append(copiedUpTo, text.end());
    return result;
}

void appendUtf8(std::string& result, std::uint32_t code)
{
    result += utf16_to_utf8(std::wstring(1, static_cast<wchar_t>(code)));
}

void appendWide(std::wstring& result, std::uint32_t code)
{
    result += static_cast<wchar_t>(code);
}

}  // namespace

std::size_t count_utf8_code_points(const std::string& text)
{
    // Counts bytes below 0x80 or from 0xC0 up; continuation bytes 0x80 to 0xBF are skipped, so C3
    // A9 counts once.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 || byte > 0xBF;
    }));
}

std::wstring correct_xml_chars(const std::wstring& text)
{
    std::wstring result;
    result.reserve(text.size());
    std::remove_copy_if(text.begin(), text.end(), std::back_inserter(result), isRemovedFromXml);
    return result;
}

int hexDigitValue(char32_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string ReplaceUCodes4(const std::string& text)
{
    static const boost::regex pattern("\\\\u([0-9a-zA-Z]{4})", boost::regex::perl);
    return decodeEscapes(text, pattern, 0, appendUtf8);
}

std::string ReplaceUCodes(const std::string& text)
{
    static const boost::regex pattern("\\\\u([0-9a-zA-Z]+)", boost::regex::perl);
    return decodeEscapes(text, pattern, 0, appendUtf8);
}

std::string ReplaceUCodes6(const std::string& text)
{
    static const boost::regex pattern("\\\\u([0-9a-zA-Z]{6})", boost::regex::perl);
    return decodeEscapes(text, pattern, 0x2500, appendUtf8);
}

std::wstring ReplaceUCodes4_16(const std::string& text)
{
    static const boost::wregex pattern(L"\\\\u([0-9a-zA-Z]{4})", boost::regex::perl);
    return decodeEscapes(utf8_to_wstring(text), pattern, 0, appendWide);
}

std::string extractJsonAfterRegex(const std::string& text, const std::string& regex)
{
    const std::wstring wideText = utf8_to_utf16(text);
    const boost::wregex pattern(utf8_to_utf16(regex), boost::regex::perl);
    boost::wsmatch match;
    if (!boost::regex_search(wideText, match, pattern))
        return std::string();

    bool inString = false;
    int depth = 0;
    std::size_t start = std::wstring::npos;
    for (auto i = static_cast<std::size_t>(match[0].second - wideText.begin()); i < wideText.size(); ++i) {
        const wchar_t c = wideText[i];
        // A backslash skips the next character anywhere, so an escaped quote does not toggle
        // inString.
        if (c == L'\\') {
            ++i;
        } else if (c == L'"') {
            inString = !inString;
        } else if (inString) {
            continue;
        } else if (c == L'{') {
            if (depth == 0 && start == std::wstring::npos)
                start = i;
            ++depth;
        } else if (c == L'}') {
            // Example: after the match, {"a":"}","b":{"c":1}} is returned whole: the quoted brace
            // is ignored and the inner object goes to depth 2 and back.
            if (depth == 1)
                return utf16_to_utf8(wideText.substr(start, i - start + 1));
            --depth;
        }
    }
    return std::string();
}

std::string Trim(const std::string& text, std::size_t length)
{
    // The whole text when length exceeds half its size, else the first 2 * length bytes, which
    // then always fit; 100 bytes with length 10 look at 20.
    const std::size_t window = length > text.size() / 2 ? text.size() : 2 * length;
    std::string result;
    result.reserve(window);
    bool afterSpace = false;
    for (std::size_t i = 0; i < window; ++i) {
        // afterSpace follows the text, not the result, so each white-space run keeps only its
        // first character.
        const bool space = std::isspace(static_cast<unsigned char>(text[i])) != 0;
        if (!(space && afterSpace))
            result += text[i];
        afterSpace = space;
    }
    // The marker comes after the cut, so the result can be length + 5 bytes.
    if (result.size() > length) {
        result.resize(length);
        result += " ... ";
    }
    return result;
}

std::vector<std::string> Split(std::string text, char separator, boost::algorithm::token_compress_mode_type mode)
{
    // Trimming first keeps surrounding white space out of the end tokens, and with separator ' '
    // avoids empty tokens there.
    boost::algorithm::trim(text);
    std::vector<std::string> tokens;
    boost::algorithm::split(tokens, text, [separator](char c) { return c == separator; }, mode);
    return tokens;
}

}  // namespace quillmark
