/*
 * Implements the feed filters and the number and link parsers they rely on. All case folding is
 * ASCII-only and leaves other bytes unchanged.
 */
#include "advertisement/detail/filters.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <set>
#include <vector>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

namespace quillmark::advertisement::details {

namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return lowerAscii(c); });
    return text;
}

bool startsWithNoCase(const std::string& text, std::size_t from, const std::string& prefix) {
    // `from` must not pass text.size(), and `prefix` must be lowercase, since only the text side
    // is folded.
    if (text.size() - from < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lowerAscii(text[from + i]) != prefix[i])
            return false;
    }
    return true;
}

// std::from_chars refuses what does not fit instead of overflowing inside
// the conversion, however long the run of digits.
template <class Unsigned>
bool parseUnsignedAs(const std::string& text, Unsigned& out) {
    const char* begin = text.data();
    const char* const end = begin + text.size();
    const bool negative = begin != end && *begin == '-';
    if (begin != end && (*begin == '+' || *begin == '-'))
        ++begin;
    Unsigned value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Fails when there are no digits (as for "+" alone), when the value is outside the type
    // (from_chars reports result_out_of_range), or when characters trail the digits.
    if (begin == end || error != std::errc() || stop != end)
        return false;
    // Example: "-1" into a uint16_t reads 1, and 0u - 1 cast to 16 bits is 65535.
    out = negative ? static_cast<Unsigned>(0u - value) : value;
    return true;
}

}  // namespace

bool parseUnsigned(const std::string& text, std::uint16_t& out) {
    return parseUnsignedAs(text, out);
}

bool parseUnsigned(const std::string& text, std::uint32_t& out) {
    return parseUnsignedAs(text, out);
}

bool parseVersion(const std::string& text, std::uint64_t& out) {
    std::vector<std::string> parts;
    // Example: "1..2.3,4" splits into 1, 2, 3, 4 and yields (1<<48) | (2<<32) | (3<<16) | 4. A
    // leading separator leaves an empty first part, which fails to parse.
    boost::algorithm::split(parts, text, boost::algorithm::is_any_of(",."), boost::algorithm::token_compress_on);
    if (parts.size() != 4)
        return false;
    std::uint64_t value = 0;
    for (const auto& part : parts) {
        std::uint16_t number = 0;
        if (!parseUnsigned(part, number))
            return false;
        value = (value << 16) | number;
    }
    out = value;
    return true;
}

bool checkVersion(const std::string& min, const std::string& max, const std::string& current) {
    std::uint64_t low = 0;
    std::uint64_t high = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    // A bound that fails to parse keeps its default, 0 or the maximum.
    parseVersion(min, low);
    parseVersion(max, high);
    if (!parseVersion(current, value))
        return true;
    return low <= value && value <= high;
}

bool checkRegionAndLocale(const std::string& list, const std::string& value) {
    std::string items = list;
    // Example: " US, de " becomes "US,de", accepted as {"us", "de"}, so the value "DE" passes.
    items.erase(std::remove(items.begin(), items.end(), ' '), items.end());
    std::vector<std::string> parts;
    boost::algorithm::split(parts, items, boost::algorithm::is_any_of(","), boost::algorithm::token_compress_on);
    std::set<std::string> accepted;
    for (const auto& part : parts) {
        std::string item = lowerAscii(part);
        if (item == "*")
            return true;
        // Empty items, as from ",,", are skipped, and a list made only of those accepts every
        // value.
        if (!item.empty())
            accepted.insert(std::move(item));
    }
    return accepted.empty() || value.empty() || accepted.count(lowerAscii(value)) != 0;
}

bool checkApplicationId(const std::string& a, const std::string& b) {
    return a.empty() || b.empty() || a == b;
}

bool isWebUrl(const std::string& url) {
    // Leading blanks of the feed's character data do not hide the scheme.
    const std::size_t start = std::min(url.find_first_not_of(" \t\r\n"), url.size());
    return startsWithNoCase(url, start, "http://") || startsWithNoCase(url, start, "https://");
}

}  // namespace quillmark::advertisement::details
