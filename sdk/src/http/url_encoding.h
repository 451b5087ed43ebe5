#pragma once
// URL path normalisation, URL parameter encoding and decoding, and undoing the
// escapes found in web pages and scripts (XML and HTML character references,
// backslash and "\u" escapes). Byte strings in, byte strings out; characters
// that are produced are written in UTF-8.

#include <string>
#include <utility>
#include <vector>

namespace quillmark::http {

// Resolves "." and ".." segments of everything after "://", the host being a
// segment like any other. Throws std::string("Can't build Url"), leaving `url`
// unchanged, when a ".." would climb above the first segment.
void RebuildUrl(std::string& url);

bool UrlHasParameters(const std::string& url);

// Letters, digits and - _ . ! ' ( ) * are kept; every other byte becomes %XX.
std::string UrlEncode(const std::string& text);
// "+" becomes a space and "%" with two characters after it one byte, those two
// read as strtol reads base 16; a "%" too close to the end is kept.
std::string UrlDecode(const std::string& text);
// The name/value pairs of a query cut at "&" and ";", in order, decoded; a
// piece with more than one "=" run is dropped.
std::vector<std::pair<std::string, std::string>> DecodeParameters(const std::string& query);

// The five predefined XML entities, "&amp;" first, so "&amp;lt;" gives "<".
std::string ReplaceXmlEsc(const std::string& text);

std::string ReplaceUCodes(const std::string& text);
std::string ReplaceUCodes4(const std::string& text);
std::string ReplaceUCodes6(const std::string& text);

// "&#digits;" becomes the byte holding the low eight bits of the number.
// Throws boost::bad_lexical_cast for a number beyond the signed 32-bit range.
std::string ReplaceHtmlCodes(const std::string& text);
// Decimal, hexadecimal and a few named character references to UTF-8; other
// names give "X", and numbers that name no character give nothing.
std::string ReplaceHtmlSpecialChars(const std::string& text);
void ReplaceHtmlSpecialCharsInPlace(std::string& text);
// "\xHH" to the character U+00HH in UTF-8.
std::string ReplaceSlashSpecialChars(const std::string& text);
// Backslash followed by a backslash, "/", a double quote or "n" unescaped;
// other backslash sequences are kept.
std::string ReplaceSlashEscaping(const std::string& text);

}  // namespace quillmark::http
