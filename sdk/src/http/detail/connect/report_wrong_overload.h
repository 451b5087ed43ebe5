#pragma once
// The diagnostic of a connect operation that is resumed with arguments none of
// its steps expects.

#include <string>
#include <tuple>
#include <typeinfo>

#include <boost/core/demangle.hpp>
#include <boost/log/trivial.hpp>

namespace quillmark::http::detail::connect {

// "T1, T2 const&, ...": the demangled argument list of a tuple of the types.
template <class... Args>
std::string argumentTypes() {
    const std::string tuple = boost::core::demangle(typeid(std::tuple<Args...>).name());
    const auto open = tuple.find('<');
    const auto close = tuple.rfind('>');
    if (open == std::string::npos || close == std::string::npos || close <= open)
        return tuple;
    return tuple.substr(open + 1, close - open - 1);
}

// One fatal record: "calling wrong overload <name>(<argument types>)", or
// "(void)" after the name when there are no arguments.
template <class Logger, class... Args>
void reportWrongOverload(const Logger& logger, const char* name, Args&&...) {
    const std::string arguments = sizeof...(Args) == 0 ? std::string("void") : argumentTypes<Args&&...>();
    logger.write(boost::log::trivial::fatal, "calling wrong overload ", name, "(", arguments, ")");
}

}  // namespace quillmark::http::detail::connect
