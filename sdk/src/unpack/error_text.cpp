/*
 * Formats an error code as its category name, a colon and its value.
 */
#include "unpack/error_text.h"

namespace quillmark::unpack {

std::string errorCodeText(const std::error_code& error)
{
    return std::string(error.category().name()) + ":" + std::to_string(error.value());
}

}  // namespace quillmark::unpack
