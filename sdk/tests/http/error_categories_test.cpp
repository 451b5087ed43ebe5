/*
 * Checks the HTTP status, SOCKS4 and SOCKS5 error categories against tables. For each row,
 * expectRows builds an error_code in the category and checks its message through both message
 * overloads, its failed() flag, its default condition and its equality with that condition. A row
 * either names a generic errc condition or falls back to the category's own value as its
 * condition. Each test then adds what a table cannot express: non-equality with unrelated
 * conditions, a single category object, stream output, and a match against the system category's
 * refused connection.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <boost/system/errc.hpp>
#include <boost/system/error_code.hpp>

#include "http/http_error_categories.h"

using namespace quillmark::http;
using boost::system::error_code;
using boost::system::error_condition;
namespace errc = boost::system::errc;

namespace {

// The condition a code maps to; codes of the same category are compared by
// value, so a condition of the category itself is given as its value.
struct Row {
    int value;
    const char* message;
    bool generic;  // the condition is a generic one (else: the value in the category itself)
    // Read only when generic is true; rows with generic false pass {} here.
    errc::errc_t condition;
};

void expectRows(const boost::system::error_category& category, const char* name, std::initializer_list<Row> rows) {
    EXPECT_STREQ(name, category.name());
    for (const auto& row : rows) {
        const error_code code(row.value, category);
        EXPECT_EQ(row.message, code.message()) << name << " " << row.value;
        // The buffer overload of message must give the same text as the string overload; 64 bytes
        // holds every message in these tables, the longest being 52 characters.
        char buffer[64];
        EXPECT_STREQ(row.message, category.message(row.value, buffer, sizeof buffer)) << row.value;
        // Value 0 is the only non-failure: SOCKS5 0 ("succeeded") passes, while SOCKS4 90 counts
        // as failed although it maps to success.
        EXPECT_EQ(row.value != 0, code.failed()) << row.value;
        // A non-generic row expects the code's own value in its category, e.g. HTTP 500 expects
        // error_condition(500, http category).
        const error_condition expected =
            row.generic ? errc::make_error_condition(row.condition) : error_condition(row.value, category);
        EXPECT_EQ(expected, code.default_error_condition()) << name << " " << row.value;
        // The == check goes through the category's equivalence test, not only through
        // default_error_condition.
        EXPECT_TRUE(code == expected) << name << " " << row.value;
    }
}

}  // namespace

TEST(ErrorCategories, HttpStatuses) {
    expectRows(get_http_error_category(), "quillmark.http",
               {
                   {404, "Not Found", true, errc::no_such_file_or_directory},
                   {403, "Forbidden", true, errc::permission_denied},
                   {401, "Unauthorized", true, errc::permission_denied},
                   {500, "Internal Server Error", false, {}},
                   {206, "Partial Content", false, {}},
                   {0, "<unknown-status>", false, {}},
                   {999, "<unknown-status>", false, {}},
               });
    // 500 maps to no generic condition, so it must compare unequal to each of these, io_error
    // included.
    const error_code serverError(500, get_http_error_category());
    for (const auto condition : {errc::permission_denied, errc::no_such_file_or_directory, errc::io_error})
        EXPECT_FALSE(serverError == condition);
    // Repeated calls return the same category object.
    EXPECT_EQ(&get_http_error_category(), &get_http_error_category());
}

TEST(ErrorCategories, Socks4Replies) {
    // Values other than 90 to 93 fall back to the general message, as 94 and 0 show.
    expectRows(error::get_socks4_error_category(), "quillmark.http.socks4",
               {
                   {90, "request granted", true, errc::success},
                   {91, "request rejected or failed", false, {}},
                   {92, "server can't connect to identd on the client", true, errc::permission_denied},
                   {93, "client program and identd report different user-ids", true, errc::permission_denied},
                   {94, "general socks4 error", false, {}},
                   {0, "general socks4 error", false, {}},
               });
    // Granted maps to success, yet the code itself counts as a failure.
    EXPECT_TRUE(error_code(90, error::get_socks4_error_category()).failed());
}

TEST(ErrorCategories, Socks5Replies) {
    expectRows(error::get_socks5_error_category(), "quillmark.http.socks5",
               {
                   {0, "succeeded", true, errc::success},
                   {1, "general server failure", false, {}},
                   {2, "connection not allowed by ruleset", true, errc::permission_denied},
                   {3, "network unreachable", true, errc::network_unreachable},
                   {4, "host unreachable", true, errc::host_unreachable},
                   {5, "connection refused", true, errc::connection_refused},
                   {6, "TTL expired", true, errc::stream_timeout},
                   {7, "command not supported", true, errc::no_protocol_option},
                   {8, "address type not supported", true, errc::no_protocol_option},
                   {9, "socks5 error", false, {}},
               });
    std::ostringstream text;
    // Streaming an error_code prints the category name, a colon and the value.
    text << error_code(5, error::get_socks5_error_category());
    EXPECT_EQ("quillmark.http.socks5:5", text.str());
    // The refusal is the one the operating system reports for a refused connection.
    EXPECT_TRUE(error_code(5, error::get_socks5_error_category()) ==
                error_code(ECONNREFUSED, boost::system::system_category()).default_error_condition());
}
