#pragma once
// Forgiving reads over nlohmann::json: absent, null and mistyped members give
// false or a fallback instead of an exception.

#include <string>

#include <boost/function.hpp>
#include <nlohmann/json.hpp>

namespace quillmark {
namespace json {

// True when `value` is an object holding a non-null `key`.
bool exists(const nlohmann::json& value, const std::string& key);
// True when `pointer` resolves to a non-null value.
bool exists(const nlohmann::json& value, const nlohmann::json::json_pointer& pointer);

// value[key] as T, or `fallback` when it is missing, null-typed or of another type.
template <typename T>
T tryGet(const nlohmann::json& value, const std::string& key, const T& fallback)
{
    try {
        return value.at(key).get<T>();
    } catch (const nlohmann::json::exception&) {
        return fallback;
    }
}

std::string tryGet(const nlohmann::json& value, const std::string& key, const char* fallback);

// Calls `visit` for every member of an object (key order) or element of an
// array (empty key), descending into a member when `visit` returns true.
void iterate_recursive(const nlohmann::json& value,
                       const boost::function<bool(const std::string& key, const nlohmann::json& child)>& visit);
// The same, passing `depth` for the members of `value` and depth + 1 below.
void iterate_recursive(
    const nlohmann::json& value, int depth,
    const boost::function<bool(const std::string& key, int depth, const nlohmann::json& child)>& visit);

}  // namespace json
}  // namespace quillmark
