/*
 * Shortens demangled type names for log lines.
 */
#include "core/log_aux.h"

namespace quillmark {
namespace aux {

std::string class_name(std::string&& demangledName) {
    std::string name = std::move(demangledName);
    const auto template_start = name.find('<');
    // Template arguments are cut first so that "a::B<c::D>" gives "B<...>" rather than "D>". A
    // name such as "ns::Foo" gives "Foo".
    if (template_start != std::string::npos) {
        name.erase(template_start);
        name += "<...>";
    }
    const auto last_scope = name.rfind("::");
    if (last_scope == std::string::npos)
        return std::string();
    return name.substr(last_scope + 2);
}

}  // namespace aux
}  // namespace quillmark
