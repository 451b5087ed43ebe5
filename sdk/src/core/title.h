#pragma once
// Titles shortened for display and made usable as file names.

#include <cstddef>
#include <string>

namespace quillmark {

// Looks at the first 2 * maxLength characters, collapses each run of ASCII
// white space to its first character, and cuts to maxLength with " ... "
// appended when still longer. Bytes from 0x80 up are never white space.
std::string trim(const std::string& text, std::size_t maxLength);

// `title` with the characters file systems forbid replaced by "_", and "_" put
// in front of a whole-title reserved device name (CON, aux, ...).
std::string legalPathForTitle(std::string title);

}  // namespace quillmark
