// The fetch tool end to end: what reaches standard output, checked with
// md5sum against the served files, and its exit status for each way an
// exchange can fail.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "closed_port.h"
#include "hostile_responses.h"
#include "media/media_test_support.h"
#include "peers.h"

namespace {

using qmtest::peers;

std::string fetch(const std::string& arguments) {
    return qmtest::quoted(qmtest::tool("http_fetch")) + " " + arguments;
}

std::string httpsUrl(const std::string& path) {
    return peers().url("nginx", "https", path, peers().host_name("default"));
}

struct Served {
    const char* name;
    const char* mode;
    bool tls;
    const char* path;  // a static file, which nginx compresses on the fly when it is text
};

class FetchToolBodies : public ::testing::TestWithParam<Served> {};

TEST_P(FetchToolBodies, StandardOutputIsTheServedFile) {
    const Served& c = GetParam();
    const std::string url = c.tls ? httpsUrl(std::string("/") + c.path)
                                  : peers().url("nginx", "http", std::string("/") + c.path);
    const auto result = qmtest::run(fetch(std::string(c.mode) + " " + qmtest::quoted(url)) + " | md5sum");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.substr(0, 32), peers().file_md5(c.path));
}

INSTANTIATE_TEST_SUITE_P(Peers, FetchToolBodies,
                         ::testing::Values(Served{"big_over_tls_sync", "--sync", true, "pattern/20971520.bin"},
                                           Served{"big_over_tls_async", "--async", true, "pattern/20971520.bin"},
                                           Served{"gzip_text_sync", "--sync", false, "text/lines.txt"},
                                           Served{"gzip_text_async", "--async", false, "text/lines.txt"},
                                           Served{"empty", "", false, "empty.bin"}),
                         [](const ::testing::TestParamInfo<Served>& info) { return std::string(info.param.name); });

TEST(FetchTool, FailuresExitNonZero) {
    const std::string closed = qmtest::closedPortUrl();
    const std::vector<std::pair<std::string, int>> cases = {
        {closed, 1},
        // https to http is never followed.
        {httpsUrl("/redirect/to-http"), 1},
        {peers().url("nginx", "http", "/status/404"), 1},
        {peers().url("nginx", "http", "/status/500"), 1},
        {"", 2},
        {"--nonsense " + peers().url("nginx", "http", "/hello.txt"), 2},
    };
    for (const char* mode : {"--sync ", "--async "}) {
        for (const auto& [arguments, status] : cases)
            EXPECT_EQ(qmtest::run(fetch(mode + arguments) + " 2>/dev/null").status, status) << mode << arguments;
    }
}

// Each hostile answer ends the tool in good time, non-zero, with its cause on standard error.
TEST(FetchTool, HostileAnswersEndWithTheirCause) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {peers().url("nginx", "http", "/redirect/loop"), "more than 20 redirects (Found)"},
        {qmtest::hostile::codingWithStrayBytes(), "the body does not decode (Bad address)"},
        {qmtest::hostile::tlsCutLength(), "stream truncated"},
        {qmtest::hostile::gzipThenChunked(), "bad Transfer-Encoding"},
    };
    for (const char* mode : {"--sync ", "--async "}) {
        for (const auto& [url, cause] : cases) {
            const auto result = qmtest::run("timeout 60 " + fetch(mode + qmtest::quoted(url)) + " 2>&1 >/dev/null");
            EXPECT_EQ(result.status, 1) << mode << url;
            EXPECT_NE(result.out.find("http_fetch: " + cause + "\n"), std::string::npos) << mode << url << result.out;
        }
    }
}

// -v puts the status line and the fields on standard error and leaves standard output to the body.
TEST(FetchTool, VerboseHeaderGoesToStandardError) {
    for (const std::string mode : {"--sync", "--async"}) {
        const std::string hello = mode + " -v " + peers().url("nginx", "http", "/hello.txt");
        const auto result = qmtest::run(fetch(hello) + " 2>&1 >/dev/null");
        EXPECT_EQ(result.status, 0);
        // Other lines (the I/O thread's report) may come first.
        EXPECT_NE(("\n" + result.out).find("\n200 OK\n"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("Content-Type: text/plain\n"), std::string::npos) << result.out;
        EXPECT_EQ(qmtest::run(fetch(hello) + " 2>/dev/null").out, "hello, world\n");
        const auto missing = qmtest::run(fetch(mode + " -v " + peers().url("nginx", "http", "/status/404")) + " 2>&1");
        EXPECT_EQ(missing.status, 1);
        EXPECT_NE(("\n" + missing.out).find("\n404 Not Found\n"), std::string::npos) << missing.out;
    }
}

}  // namespace
