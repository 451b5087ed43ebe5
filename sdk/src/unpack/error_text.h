#pragma once
// Error codes as the readers' messages show them.

#include <string>
#include <system_error>

namespace quillmark::unpack {

// The category's name, a colon and the decimal value, such as "system:2".
std::string errorCodeText(const std::error_code& error);

}  // namespace quillmark::unpack
