#pragma once
// The tests that decide which parts of the feed apply to the running
// application, and which links of an ad may be kept.

#include <cstdint>
#include <string>

namespace quillmark::advertisement::details {

// Decimal digits after an optional "+" or "-", within the type's range; a
// minus gives the value's two's complement in the type's width. On false
// `out` is left as it was.
bool parseUnsigned(const std::string& text, std::uint16_t& out);
bool parseUnsigned(const std::string& text, std::uint32_t& out);

// "a.b.c.d" (dots or commas, runs merged) of four 16-bit numbers -> a<<48 |
// b<<32 | c<<16 | d. On false `out` is left as it was.
bool parseVersion(const std::string& text, std::uint64_t& out);

// min <= current <= max; a bound that does not parse is open, and a current
// version that does not parse passes.
bool checkVersion(const std::string& min, const std::string& max, const std::string& current);

// `list` is comma-separated, spaces ignored, "*" for any; an empty list or an
// empty value passes. Case-insensitive for ASCII letters.
bool checkRegionAndLocale(const std::string& list, const std::string& value);

// Equal, or either is empty.
bool checkApplicationId(const std::string& a, const std::string& b);

// An http or https link (the scheme in any case): the only kinds of link an ad
// may open or load.
bool isWebUrl(const std::string& url);

}  // namespace quillmark::advertisement::details
