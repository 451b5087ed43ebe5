#pragma once
// Messages of the readers, with numbered placeholders ("%1%", "%2%").

#include <string>

#include <boost/format.hpp>

namespace quillmark::unpack {

template <typename... Args>
std::string messageText(const char* pattern, const Args&... args)
{
    boost::format text(pattern);
    (text % ... % args);
    return text.str();
}

}  // namespace quillmark::unpack
