// The blocking request against real peers: what Perform reports for a whole
// body, a status, the interrupt flags, a body that breaks after a good header
// and a URL that never opens.

#include "http/http_request.h"

#include <string>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "closed_port.h"
#include "http/http_connection_settings.h"
#include "http/http_error_categories.h"
#include "http_errors.h"
#include "log_records.h"
#include "peers.h"

namespace {

using boost::system::error_code;
using quillmark::http::HttpConnectionSettings;
using quillmark::http::HttpHeaders;
using quillmark::http::HttpRequest;
using verb = boost::beast::http::verb;

using qmtest::peers;

// The broken bodies declare this 100000-byte length but deliver only part of it.
const std::string kBody(100000, 'b');

// A 200 whose body stops after 1000 bytes, as `ending` (cut, reset, stall) says.
std::string brokenBody(const std::string& ending) {
    // The header promises the full kBody, so any break leaves the client short of the declared
    // length.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBody.size()) + "\r\n\r\n";
    const std::string path = peers().add_scenario("request-broken", head + kBody);
    // The query names the ending and the byte offset where the peer breaks it, counted from the
    // start of the response: the head is 43 bytes, so the offset is 1043, 1000 bytes into the
    // body.
    return peers().url("scripted", "http", path) + "?" + ending + "=" + std::to_string(head.size() + 1000);
}

struct RequestCase {
    const char* name;
    std::string (*url)();
    verb method;
    bool interruptOnError;
    bool interruptOnHeaders;
    // Zero for success; the "any" flag takes any error, for breaks whose code the system picks.
    error_code expected;
    bool anyError;
    // The body must be exactly this, or (for a break) a shorter prefix of kBody.
    const char* body;
    bool partial;
};

using qmtest::httpStatus;

// Each URL is built by a captureless lambda that converts to a function pointer, so the peers are
// asked only when a case runs.
std::vector<RequestCase> requestCases() {
    const auto hello = [] { return peers().url("nginx", "http", "/hello.txt"); };
    const auto missing = [] { return peers().url("nginx", "http", "/status/404"); };
    // The space in the host makes the URL invalid before any connection is attempted.
    const auto invalid = [] { return std::string("http://bad host/"); };
    const auto refused = [] { return qmtest::closedPortUrl(); };
    const auto reset = [] { return brokenBody("reset"); };
    const auto cut = [] { return brokenBody("cut"); };
    const auto stall = [] { return brokenBody("stall"); };
    const error_code none;
    return {
        {"whole_body", hello, verb::get, true, false, none, false, "hello, world\n", false},
        {"head", hello, verb::head, true, false, none, false, "", false},
        {"headers_only", hello, verb::get, true, true, none, false, "", false},
        {"status_stops_at_header", missing, verb::get, true, false, httpStatus(404), false, "", false},
        {"status_with_error_page", missing, verb::get, false, false, httpStatus(404), false, nullptr, false},
        {"reset_after_200", reset, verb::get, true, false, none, true, nullptr, true},
        {"cut_after_200", cut, verb::get, true, false, none, true, nullptr, true},
        {"stall_after_200", stall, verb::get, true, false, boost::asio::error::timed_out, false, nullptr, true},
        {"invalid_url", invalid, verb::get, true, false,
         boost::system::errc::make_error_code(boost::system::errc::invalid_argument), false, "", false},
        {"refused", refused, verb::get, true, false,
         boost::asio::error::connection_refused, false, "", false},
    };
}

class RequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestTest, ReportsTheFirstError) {
    const RequestCase& c = GetParam();
    auto settings = boost::make_shared<HttpConnectionSettings>();
    // The short read timeout keeps the stall case quick and sets the error it reports.
    settings->readTimeoutMs = 300;
    HttpRequest request(settings, HttpHeaders(), c.url(), c.method, {});
    request.interruptOnError(c.interruptOnError);
    request.interruptOnHeaders(c.interruptOnHeaders);
    const error_code ec = request.Perform();
    // Resets and cuts are checked only for being errors, since the system picks their code.
    if (c.anyError)
        EXPECT_TRUE(ec) << ec.message();
    else
        EXPECT_EQ(ec, c.expected) << ec.message();
    const std::string& body = request.GetContent();
    // A broken body must be a strict prefix of kBody: shorter, but matching byte for byte up to
    // where it stopped.
    if (c.partial) {
        EXPECT_LT(body.size(), kBody.size());
        EXPECT_EQ(body, kBody.substr(0, body.size()));
    } else if (c.body != nullptr) {
        EXPECT_EQ(body, c.body);
    } else {
        EXPECT_FALSE(body.empty());
    }
    // Only the invalid URL and the refused connection never get a response header, so headers must
    // be empty for exactly those two cases.
    const bool answered = c.expected != boost::system::errc::invalid_argument &&
                          c.expected != boost::asio::error::connection_refused;
    EXPECT_EQ(request.GetHeaders().empty(), !answered);
}

INSTANTIATE_TEST_SUITE_P(Peers, RequestTest, ::testing::ValuesIn(requestCases()),
                         [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// Perform starts afresh on each run.
TEST(Request, RunsTwice) {
    HttpRequest request(boost::make_shared<HttpConnectionSettings>(), HttpHeaders(),
                        peers().url("nginx", "http", "/hello.txt"), verb::get, {});
    // The second Perform must give the same single body, not an appended one.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(request.Perform(), error_code());
        EXPECT_EQ(request.GetContent(), "hello, world\n");
    }
    // The rvalue overload of GetContent is checked to return the same content.
    EXPECT_EQ(std::move(request).GetContent(), "hello, world\n");
}

// Queries may carry tokens: warnings name URLs and targets without them.
TEST(Request, WarningsLeaveOutTheQuery) {
    const std::string query = "?token=secret";
    const std::vector<std::string> urls = {
        qmtest::closedPortUrl("/page") + query,
        peers().url("nginx", "https", "/redirect/to-http", peers().host_name("default")) + query,
    };
    // A fresh LogRecords per URL counts only the warnings from that request.
    for (const std::string& url : urls) {
        qmtest::LogRecords records;
        HttpRequest request(boost::make_shared<HttpConnectionSettings>(), HttpHeaders(), url, verb::get, {});
        // Both URLs must fail: the closed port refuses the connection, and the https redirect to
        // http is not followed to a success.
        EXPECT_TRUE(request.Perform()) << url;
        std::size_t warnings = 0;
        for (const auto& record : records.all()) {
            // Records below warning level may include the query; only warnings and above are
            // checked.
            if (record.level < boost::log::trivial::warning)
                continue;
            ++warnings;
            EXPECT_EQ(record.text.find("secret"), std::string::npos) << record.text;
        }
        // Requiring at least one warning keeps the check from passing when nothing is logged.
        EXPECT_GT(warnings, 0u) << url;
    }
}

}  // namespace
