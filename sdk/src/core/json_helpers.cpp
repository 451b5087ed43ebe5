/*
 * Turns nlohmann::json's throwing accessors into boolean or fallback results. The recursive walks
 * call a visitor on each member in pre-order and let it prune subtrees.
 */
#include "core/json_helpers.h"

namespace quillmark {
namespace json {

namespace {

// Array elements have no key of their own.
std::string memberKey(const nlohmann::json& container, const nlohmann::json::const_iterator& member)
{
    return container.is_object() ? member.key() : std::string();
}

}  // namespace

bool exists(const nlohmann::json& value, const std::string& key)
{
    if (!value.is_object())
        return false;
    const auto member = value.find(key);
    // A member that is present but holds null counts as absent.
    return member != value.end() && !member->is_null();
}

bool exists(const nlohmann::json& value, const nlohmann::json::json_pointer& pointer)
{
    try {
        // at() throws for a missing key, an out-of-range index or a step through a scalar. Each of
        // these is a json::exception and gives false.
        return !value.at(pointer).is_null();
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

std::string tryGet(const nlohmann::json& value, const std::string& key, const char* fallback)
{
    // Wrapping the literal makes T std::string, so the result owns its text.
    return tryGet<std::string>(value, key, std::string(fallback));
}

void iterate_recursive(const nlohmann::json& value,
                       const boost::function<bool(const std::string& key, const nlohmann::json& child)>& visit)
{
    if (!value.is_structured())
        return;
    for (auto member = value.begin(); member != value.end(); ++member) {
        // The visitor sees a member before its children; returning false skips that member's whole
        // subtree.
        if (visit(memberKey(value, member), *member))
            iterate_recursive(*member, visit);
    }
}

void iterate_recursive(
    const nlohmann::json& value, int depth,
    const boost::function<bool(const std::string& key, int depth, const nlohmann::json& child)>& visit)
{
    if (!value.is_structured())
        return;
    for (auto member = value.begin(); member != value.end(); ++member) {
        if (visit(memberKey(value, member), depth, *member))
            iterate_recursive(*member, depth + 1, visit);
    }
}

}  // namespace json
}  // namespace quillmark
