/*
 * Two independent helpers: trim shortens text for display by collapsing ASCII white-space runs,
 * and legalPathForTitle turns a title into a usable file name.
 */
#include "core/title.h"

#include <algorithm>
#include <array>

#include <boost/algorithm/string/predicate.hpp>

namespace quillmark {

namespace {

// Independent of the locale, unlike isspace.
bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isReservedName(const std::string& title)
{
    static const std::array<const char*, 7> reserved = {"CON", "PRN", "NUL", "AUX", "COM", "LPT", "CLOCK"};
    return std::any_of(reserved.begin(), reserved.end(),
                       [&title](const char* name) { return boost::algorithm::iequals(title, name); });
}

}  // namespace

std::string trim(const std::string& text, std::size_t maxLength)
{
    // Same window as Trim: all of a text shorter than 2 * maxLength, else its first 2 * maxLength
    // bytes. Example: "a \t b" becomes "a b".
    const std::size_t window = maxLength > text.size() / 2 ? text.size() : 2 * maxLength;
    std::string result;
    result.reserve(window);
    for (std::size_t i = 0; i < window; ++i) {
        if (i > 0 && isAsciiSpace(text[i]) && isAsciiSpace(text[i - 1]))
            continue;
        result += text[i];
    }
    if (result.size() > maxLength) {
        result.resize(maxLength);
        result += " ... ";
    }
    return result;
}

std::string legalPathForTitle(std::string title)
{
    static const std::string forbiddenChars = "\\/:?\"<>|";
    // Whole-title, case-insensitive match: "aux" becomes "_aux", while "aux.txt" is left alone.
    if (isReservedName(title))
        title.insert(0, "_");
    std::replace_if(
        title.begin(), title.end(), [](char c) { return forbiddenChars.find(c) != std::string::npos; }, '_');
    return title;
}

}  // namespace quillmark
