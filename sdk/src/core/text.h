#pragma once
// Small text helpers shared by the libraries: code-point counting, XML-safe
// filtering, "\u" escape decoding, JSON-in-page extraction, shortening and
// splitting. None keeps state.

#include <cstddef>
#include <string>
#include <vector>

#include <boost/algorithm/string/constants.hpp>

namespace quillmark {

// Bytes that are not UTF-8 continuation bytes; the code points of valid UTF-8.
std::size_t count_utf8_code_points(const std::string& text);

// The text without the characters XML 1.0 cannot carry (controls other than
// tab, line feed and carriage return, surrogates, non-characters) and without
// anything beyond U+FFFD.
std::wstring correct_xml_chars(const std::wstring& text);

// The value of a hexadecimal digit, either case; -1 for any other character.
// Takes wide characters whole, so none can turn into a digit on the way.
int hexDigitValue(char32_t c);

// Decode "\u" escapes into UTF-8: exactly four digits, the whole run of
// letters and digits, or exactly six digits naming the code plus 0x2500.
// An escape whose digits do not start with a hexadecimal digit is kept as is.
std::string ReplaceUCodes4(const std::string& text);
std::string ReplaceUCodes(const std::string& text);
std::string ReplaceUCodes6(const std::string& text);
// ReplaceUCodes4 over a wide copy of the text, one element per character.
std::wstring ReplaceUCodes4_16(const std::string& text);

// The first balanced JSON object that follows the first match of `regex`
// (Perl syntax) in `text`; the empty string when none closes. Throws
// boost::regex_error for an invalid expression.
std::string extractJsonAfterRegex(const std::string& text, const std::string& regex);

// Shortens for display: white-space runs collapsed, cut to `length` bytes with
// " ... " appended when longer. Counts bytes, so may cut a UTF-8 sequence.
std::string Trim(const std::string& text, std::size_t length);

// Splits the text, trimmed of surrounding white space, at each `separator`.
std::vector<std::string> Split(std::string text, char separator,
                               boost::algorithm::token_compress_mode_type mode);

}  // namespace quillmark
