#pragma once
// Text helpers of the process log.

#include <exception>
#include <string>
#include <utility>

#include <boost/format.hpp>

namespace quillmark {
namespace aux {

// The short class name of a demangled type name: the text after the last "::",
// with template arguments cut to "<...>"; empty for a name without a namespace.
std::string class_name(std::string&& demangledName);

// Feeds the arguments to `f` in order.
template <class... Args>
void print(boost::format& f, Args&&... args) {
    ((f % std::forward<Args>(args)), ...);
}

// `pattern` filled by Boost.Format; on any formatting error, `pattern` itself.
template <class... Args>
std::string format(const std::string& pattern, Args&&... args) {
    try {
        boost::format f(pattern);
        print(f, std::forward<Args>(args)...);
        return f.str();
    } catch (...) {
        return pattern;
    }
}

}  // namespace aux
}  // namespace quillmark
