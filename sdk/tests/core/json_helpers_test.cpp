/*
 * Tests the JSON helpers on one shared nlohmann::json document: exists by key or by JSON pointer,
 * tryGet with a fallback, and iterate_recursive. iterate_recursive is a pre-order walk whose
 * callback decides whether to descend. The settings document holds falsy but present values, a
 * null member and a nested object with an array, so each helper's line between present, null and
 * absent can be checked. The walk tests record every callback as a Visit and compare whole
 * sequences, which fixes both order and depth.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/function.hpp>

#include "core/json_helpers.h"

using namespace quillmark;
using Json = nlohmann::json;

namespace {

// Empty string, false and zero are present values; only null and missing members should count as
// absent.
const Json settings = Json::parse(R"({
    "name": "crash",
    "empty": "",
    "off": false,
    "zero": 0,
    "missingValue": null,
    "limits": {"upload": 10, "label": null, "hosts": ["a", "b"]}
})");

}  // namespace

TEST(JsonHelpers, ExistsByKeyWantsANonNullMemberOfAnObject)
{
    const struct {
        // A reference, so each case points into settings rather than copying it.
        const Json& value;
        const char* key;
        bool expected;
    } cases[] = {
        {settings, "name", true},
        {settings, "empty", true},
        {settings, "off", true},
        {settings, "zero", true},
        {settings, "limits", true},
        {settings, "missingValue", false},
        {settings, "absent", false},
        {settings["limits"]["hosts"], "0", false},
        {settings["name"], "name", false},
        {settings["missingValue"], "name", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, json::exists(c.value, c.key)) << c.key << " in " << c.value.dump();
}

TEST(JsonHelpers, ExistsByPointerTreatsEveryJsonErrorAsAbsent)
{
    const struct {
        const char* pointer;
        bool expected;
    } cases[] = {
        {"", true},
        {"/limits/upload", true},
        {"/limits/hosts/1", true},
        {"/limits/label", false},
        {"/limits/nothing", false},
        {"/limits/hosts/2", false},
        {"/limits/hosts/x", false},
        {"/name/deeper", false},
        {"/missingValue", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, json::exists(settings, Json::json_pointer(c.pointer))) << c.pointer;
}

TEST(JsonHelpers, TryGetFallsBackOnAnyJsonError)
{
    EXPECT_EQ("crash", json::tryGet<std::string>(settings, "name", "fallback"));
    EXPECT_EQ("", json::tryGet(settings, "empty", "fallback"));
    // A number where a string is wanted is a type error and gives the fallback, just as null or a
    // missing member does.
    EXPECT_EQ("fallback", json::tryGet(settings, "zero", "fallback"));
    EXPECT_EQ("fallback", json::tryGet(settings, "missingValue", "fallback"));
    EXPECT_EQ("fallback", json::tryGet(settings, "absent", "fallback"));
    EXPECT_EQ("fallback", json::tryGet(settings["limits"]["hosts"], "0", "fallback"));

    EXPECT_EQ(10, json::tryGet(settings["limits"], "upload", -1));
    // The same holds for int: a string member gives the fallback -1.
    EXPECT_EQ(-1, json::tryGet(settings, "name", -1));
}

namespace {

// Holds one callback call (key, depth and the child's compact dump), so sequences can be compared
// with EXPECT_EQ and printed on failure.
struct Visit {
    std::string key;
    int depth;
    std::string child;

    bool operator==(const Visit& other) const
    {
        return key == other.key && depth == other.depth && child == other.child;
    }
};

std::ostream& operator<<(std::ostream& out, const Visit& visit)
{
    return out << "(" << visit.key << ", " << visit.depth << ", " << visit.child << ")";
}

}  // namespace

TEST(JsonHelpers, IterateRecursiveWalksIntoTheMembersItIsAskedTo)
{
    const Json value = Json::parse(R"({"b": {"x": 1}, "a": [true, {"y": 2}], "c": {"z": 3}})");
    std::vector<Visit> visits;
    json::iterate_recursive(value, 0, [&](const std::string& key, int depth, const Json& child) {
        visits.push_back({key, depth, child.dump()});
        // Returning false for c keeps the walk out of c's members, though c itself is still
        // visited.
        return key != "c";
    });

    // nlohmann::json keeps object keys sorted, so a, b and c come out in that order whatever the
    // text's order. Array elements have an empty key and sit one level deeper than their array.
    const std::vector<Visit> expected = {
        {"a", 0, R"([true,{"y":2}])"},
        {"", 1, "true"},
        {"", 1, R"({"y":2})"},
        {"y", 2, "2"},
        {"b", 0, R"({"x":1})"},
        {"x", 1, "1"},
        {"c", 0, R"({"z":3})"},
    };
    EXPECT_EQ(expected, visits);

    std::vector<std::string> keys;
    json::iterate_recursive(value, [&](const std::string& key, const Json&) {
        keys.push_back(key);
        return true;
    });
    // Here the callback always returns true, so z is visited too.
    EXPECT_EQ((std::vector<std::string>{"a", "", "", "y", "b", "x", "c", "z"}), keys);
}

TEST(JsonHelpers, IterateRecursiveCallsNothingForScalarsAndEmptyContainers)
{
    for (const Json& value : {Json(1), Json("text"), Json(nullptr), Json::object(), Json::array()}) {
        int calls = 0;
        // No call happens for scalars or empty containers, so the count stays zero.
        json::iterate_recursive(value, [&](const std::string&, const Json&) { return ++calls > 0; });
        EXPECT_EQ(0, calls) << value.dump();

        // Nothing is called, so an empty callback does no harm either.
        EXPECT_NO_THROW(json::iterate_recursive(value, boost::function<bool(const std::string&, const Json&)>()));
    }
}

TEST(JsonHelpers, IterateRecursiveWithAnEmptyCallbackThrowsAtTheFirstMember)
{
    // The first member of settings calls the empty function, which throws
    // boost::bad_function_call, in both overloads.
    EXPECT_THROW(json::iterate_recursive(settings, boost::function<bool(const std::string&, const Json&)>()),
                 boost::bad_function_call);
    EXPECT_THROW(
        json::iterate_recursive(settings, 0, boost::function<bool(const std::string&, int, const Json&)>()),
        boost::bad_function_call);
}
