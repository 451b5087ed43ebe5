#pragma once
// Entry names as UTF-8 text.

#include <string>

namespace quillmark::unpack {

// `text` with every ill-formed UTF-8 sequence dropped.
std::string dropIllFormedUtf8(const std::string& text);

// Each byte one character: bytes below 0x80 as ASCII, the others as Latin-1.
std::string latin1ToUtf8(const std::string& text);

}  // namespace quillmark::unpack
