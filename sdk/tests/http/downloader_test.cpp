// The download engine against real peers: redirects and their limits, the
// status mapping, decoding of encoded bodies with its caps, time-outs, pause,
// resume and cancel, and sinks that fail.

#include "http/http_downloader_impl.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include "download_run.h"
#include "encoder.h"
#include "gated_peer.h"
#include "http/http_error_categories.h"
#include "http_errors.h"
#include "peers.h"
#include "support/test_support.h"

namespace {

using boost::system::error_code;
using quillmark::http::HttpConnectionSettings;
using quillmark::http::HttpDownloaderImpl;
using quillmark::http::get_http_error_category;
using qmtest::Download;
using qmtest::HttpPeers;
using Event = quillmark::http::HttpDownloaderEvent;

using qmtest::peers;

// Reads the file of that path from the peers' static directory, the same file nginx serves, so a
// downloaded body can be compared with the bytes on disk.
std::string staticFile(const std::string& path) {
    return qmtest::read_file(peers().static_dir() + "/" + path);
}

using qmtest::httpStatus;

// A raw response of the scripted peer with a body and the given extra header lines.
std::string scenario(const std::string& name, const std::string& headers, const std::string& body) {
    // add_scenario stores the raw response and returns its path, which becomes a URL on the
    // scripted peer. Content-Length is taken from body.size(), so the caller passes the body
    // exactly as it goes on the wire, already encoded. Each header line must end in CRLF, because
    // only one blank CRLF is added before the body: for body "abc" and headers "X: 1\r\n" the peer
    // sends "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nX: 1\r\n\r\nabc".
    return peers().url("scripted", "http",
                       peers().add_scenario(name, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                                      "\r\n" + headers + "\r\n" + body));
}

// Every test gets its own io thread. As a fixture member it is built before the test body's locals
// and destroyed after them, so each engine those locals hold is gone before the thread stops.
class DownloaderTest : public ::testing::Test {
protected:
    qmtest::IoThread io_;
};

// One redirect scenario. Its name becomes the test's suffix, so it may hold only letters, digits
// and underscores.
struct RedirectCase {
    const char* name;
    // Selects the nginx listener that is passed to peers().url, here "http" or "https".
    const char* listener;
    const char* path;
    // The result of the open and the number of times the hook was asked.
    error_code opened;
    // The number of Redirected events, that is, how many times the callback was asked about a
    // redirect.
    std::size_t redirected;
};

class DownloaderRedirects : public DownloaderTest, public ::testing::WithParamInterface<RedirectCase> {};

// Each case starts one download on the redirecting path, then checks the open result, how often
// the callback was asked, and what reached the sink.
TEST_P(DownloaderRedirects, FollowsOnlyWhatIsSafe) {
    const std::string listener = GetParam().listener;
    // Over https the URL uses the name of the peer's "default" host instead of the literal
    // loopback address.
    Download download(io_.io(), peers().url("nginx", listener, GetParam().path,
                                            listener == "https" ? peers().host_name("default") : "127.0.0.1"));
    // A false result from run() stops the case before the log is read.
    ASSERT_TRUE(download.run());
    EXPECT_EQ(download.log->first(Event::Opened), GetParam().opened);
    EXPECT_EQ(download.log->count(Event::Redirected), GetParam().redirected);
    // An empty error_code means that every hop was followed and hello.txt arrived. Any other
    // result means that the engine stopped at the redirecting response.
    if (!GetParam().opened)
        EXPECT_EQ(download.body(), staticFile("hello.txt"));
    else  // what the engine reads on is the redirecting response's own body
        EXPECT_NE(download.body().find("302 Found"), std::string::npos) << download.body();
}

// The expected open result is an empty error_code when the redirect is followed, and
// operation_not_supported when it is refused.
std::vector<RedirectCase> redirectCases() {
    const error_code unsupported = boost::asio::error::operation_not_supported;
    // The counts tell the refusals apart. to_file and https_to_http are refused before the
    // callback is asked (0 asks). path_only is put to the callback once and still fails to open.
    return {
        {"http_to_https", "http", "/redirect/to-https", {}, 1},
        {"chain_of_three", "http", "/redirect/chain/3", {}, 3},
        {"permanent", "http", "/redirect/301", {}, 1},
        // A server may not make the client read local files, nor take it out of TLS.
        {"to_file", "http", "/redirect/to-file", unsupported, 0},
        {"https_to_http", "https", "/redirect/to-http", unsupported, 0},
        {"path_only", "http", "/redirect/path-only", unsupported, 1},
    };
}

// The generator names each instance after its case, for example
// Peers/DownloaderRedirects.FollowsOnlyWhatIsSafe/chain_of_three.
INSTANTIATE_TEST_SUITE_P(Peers, DownloaderRedirects, ::testing::ValuesIn(redirectCases()),
                         [](const ::testing::TestParamInfo<RedirectCase>& info) { return std::string(info.param.name); });

// Checks the two ways a redirect can end in failure. In both, Opened carries the status of the
// response that was not followed.
TEST_F(DownloaderTest, RedirectLimitAndRefusalReportTheStatus) {
    // The chain has three hops and the limit is two, so the limit stops the third hop.
    Download limited(io_.io(), peers().url("nginx", "http", "/redirect/chain/3"), {},
                     [](HttpConnectionSettings& s) { s.maxRedirects = 2; });
    ASSERT_TRUE(limited.run());
    // The hook hears of the third redirect before the limit stops it.
    EXPECT_EQ(limited.log->count(Event::Redirected), 3u);
    EXPECT_EQ(limited.log->first(Event::Opened), httpStatus(302));

    // This callback answers false only to Redirected, which refuses the single 302 and lets every
    // other event through.
    Download refused(io_.io(), peers().url("nginx", "http", "/redirect/302"),
                     [](Event::Event e, const error_code&) { return e != Event::Redirected; });
    ASSERT_TRUE(refused.run());
    EXPECT_EQ(refused.log->first(Event::Opened), httpStatus(302));
}

// Cookie and Authorization of the caller stay with the host they were given for.
TEST_F(DownloaderTest, CredentialsDoNotFollowARedirectToAnotherHost) {
    // Both hosts reach the same scripted peer on the same port. Only the host name in the Location
    // header changes, and so does whether the engine counts the target as the same host.
    const auto echo = [](const std::string& host) {
        return "http://" + host + ":" + std::to_string(peers().port("scripted", "http")) + "/echo";
    };
    for (const std::string host : {"127.0.0.1", "other.localhost"}) {
        // The scenario name includes the host, so the two iterations register separate responses.
        const std::string path = peers().add_scenario(
            "redirect-to-" + host, "HTTP/1.1 302 Found\r\nLocation: " + echo(host) + "\r\nContent-Length: 0\r\n\r\n");
        Download download(io_.io(), peers().url("scripted", "http", path));
        // X-Trace is the control header: it must reach /echo on both hosts, while Cookie and
        // Authorization must reach it only on the first.
        download.engine->SetHeaders({{"Cookie", "session=secret"}, {"Authorization", "Basic c2VjcmV0"},
                                     {"X-Trace", "kept"}});
        ASSERT_TRUE(download.run());
        const std::string echoed = download.body();
        EXPECT_NE(echoed.find("X-Trace: kept"), std::string::npos) << echoed;
        // Credentials are expected in the echoed request exactly when the redirect stayed on
        // 127.0.0.1.
        const bool sameHost = host == "127.0.0.1";
        EXPECT_EQ(echoed.find("session=secret") != std::string::npos, sameHost) << echoed;
        EXPECT_EQ(echoed.find("Basic c2VjcmV0") != std::string::npos, sameHost) << echoed;
    }
}

struct StatusCase {
    // nginx answers /status/<code>; the scripted peer sends codes nginx will not.
    bool scripted;
    int code;
};

class DownloaderStatus : public DownloaderTest, public ::testing::WithParamInterface<StatusCase> {};

// Only 200 maps to an empty error_code. Every other code comes back as httpStatus(code), so 204, a
// success in HTTP, also counts as a failure here.
TEST_P(DownloaderStatus, OnlyTwoHundredIsSuccess) {
    const int code = GetParam().code;
    // A scripted response carries a two-byte body "no" under a scenario named after its code, so
    // that each code gets its own path.
    const std::string url =
        GetParam().scripted
            ? peers().url("scripted", "http",
                          peers().add_scenario("status-" + std::to_string(code),
                                               "HTTP/1.1 " + std::to_string(code) + " Whatever\r\nContent-Length: 2\r\n\r\nno"))
            : peers().url("nginx", "http", "/status/" + std::to_string(code));
    Download download(io_.io(), url);
    ASSERT_TRUE(download.run());
    EXPECT_EQ(download.log->first(Event::Opened), code == 200 ? error_code() : httpStatus(code));
}

// Statuses no table knows (418, 425, 520, 599) keep their number and are failures all the same.
std::vector<StatusCase> statusCases() {
    // Four codes come from nginx and four from the scripted peer, which can send statuses that
    // nginx would not produce.
    return {{false, 200}, {false, 204}, {false, 404}, {false, 503},
            {true, 418},  {true, 425},  {true, 520},  {true, 599}};
}

// With no name generator, gtest numbers the instances from /0 to /7 in the order of this list.
INSTANTIATE_TEST_SUITE_P(Peers, DownloaderStatus, ::testing::ValuesIn(statusCases()));

// header is the Content-Encoding value sent. applied lists the Encoder steps in the order the
// header names the codings. An HTTP "deflate" body is in zlib format, so it maps to "zlib".
struct DownloadCoding {
    const char* name;
    const char* header;
    std::vector<std::string> applied;
};

class DownloaderCodings : public DownloaderTest, public ::testing::WithParamInterface<DownloadCoding> {};

// A decoded body ends like a plain one: Opened, then Finished with eof, and the sink holds exactly
// the original text.
TEST_P(DownloaderCodings, EncodedBodiesArriveDecoded) {
    const std::string plain = staticFile("text/lines.txt");
    const std::string body = qmtest::Encoder().encode(plain, GetParam().applied);
    Download download(io_.io(), scenario(std::string("coding-") + GetParam().name,
                                         std::string("Content-Encoding: ") + GetParam().header + "\r\n", body));
    ASSERT_TRUE(download.run());
    EXPECT_EQ(download.log->kinds(), (std::vector<Event::Event>{Event::Opened, Event::Finished}));
    EXPECT_EQ(download.log->first(Event::Finished), boost::asio::error::eof);
    // The bodies are compared with EXPECT_TRUE so that a mismatch does not print both large
    // strings.
    EXPECT_TRUE(download.body() == plain);
}

// "capitals" checks that coding names are matched without regard to case, and that identity adds
// no decoding step.
INSTANTIATE_TEST_SUITE_P(Peers, DownloaderCodings,
                         ::testing::Values(DownloadCoding{"gzip", "gzip", {"gzip"}},
                                           DownloadCoding{"x_gzip", "x-gzip", {"gzip"}},
                                           DownloadCoding{"deflate", "deflate", {"zlib"}},
                                           DownloadCoding{"stacked", "deflate, gzip", {"zlib", "gzip"}},
                                           DownloadCoding{"capitals", "GZIP, Identity", {"gzip"}}),
                         [](const ::testing::TestParamInfo<DownloadCoding>& info) { return std::string(info.param.name); });

// nginx compresses text on the fly for the "gzip, deflate" the client offers.
TEST_F(DownloaderTest, GzipOnTheFlyFromNginx) {
    // GetHeaders returns the raw response headers. Finding gzip there shows that the body really
    // arrived compressed before it was decoded.
    Download download(io_.io(), peers().url("nginx", "http", "/text/lines.txt"));
    ASSERT_TRUE(download.run());
    EXPECT_NE(download.engine->GetHeaders().find("Content-Encoding: gzip"), std::string::npos);
    EXPECT_EQ(download.log->first(Event::Finished), boost::asio::error::eof);
    EXPECT_TRUE(download.body() == staticFile("text/lines.txt"));
}

// A precompressed file that nginx serves as it lies on disk (gzip_static).
TEST_F(DownloaderTest, StaticGzipFromNginx) {
    // The expected text carries one extra line, so a match shows that the .gz file was served and
    // not the plain one.
    Download download(io_.io(), peers().url("nginx", "http", "/precompressed/lines.txt"));
    ASSERT_TRUE(download.run());
    EXPECT_NE(download.engine->GetHeaders().find("Content-Encoding: gzip"), std::string::npos);
    EXPECT_EQ(download.log->first(Event::Finished), boost::asio::error::eof);
    EXPECT_TRUE(download.body() == staticFile("text/lines.txt") + "served from the .gz file\n");
}

// One case of a body that must fail. body is built from an Encoder when the case runs. maxBytes
// becomes maxDecompressedBytes, and finished is the error expected on Finished.
struct FailingBody {
    const char* name;
    const char* header;
    std::function<std::string(const qmtest::Encoder&)> body;
    std::uint64_t maxBytes;
    error_code finished;
};

class DownloaderBadBodies : public DownloaderTest, public ::testing::WithParamInterface<FailingBody> {};

// However the body fails, there is exactly one Opened and one Finished, and the sink never holds
// more than the cap.
TEST_P(DownloaderBadBodies, EndWithAnError) {
    Download download(io_.io(),
                      scenario(std::string("bad-") + GetParam().name,
                               std::string("Content-Encoding: ") + GetParam().header + "\r\n",
                               GetParam().body(qmtest::Encoder())),
                      {}, [](HttpConnectionSettings& s) { s.maxDecompressedBytes = GetParam().maxBytes; });
    ASSERT_TRUE(download.run());
    EXPECT_EQ(download.log->kinds(), (std::vector<Event::Event>{Event::Opened, Event::Finished}));
    EXPECT_EQ(download.log->first(Event::Finished), GetParam().finished);
    // Output that was decoded before the failure stays in the sink, but never beyond the cap.
    EXPECT_LE(download.body().size(), GetParam().maxBytes);
}

std::vector<FailingBody> failingBodies() {
    // Drops the final four bytes of a gzip stream, which in that format hold the uncompressed
    // length, so the stream ends unfinished. With the default cap, the expected result is
    // bad_address.
    const auto cut = [](const qmtest::Encoder& encoder) {
        std::string body = encoder.encode(std::string(300000, 'x'), {"gzip"});
        body.resize(body.size() - 4);
        return body;
    };
    // Wraps a literal as a body function that ignores the Encoder.
    const auto text = [](const char* body) { return [body](const qmtest::Encoder&) { return std::string(body); }; };
    const auto errc = [](boost::system::errc::errc_t e) { return boost::system::errc::make_error_code(e); };
    // Taken from a default-built settings object, so the cases that do not test the cap run with
    // the engine's own default.
    const std::uint64_t defaultCap = HttpConnectionSettings().maxDecompressedBytes;
    // bomb: 64 << 20 zero bytes (67108864), gzipped, against a cap of 1 << 20 (1048576). The
    // decoder would exceed the cap 64 times over, so it ends with file_too_large.
    return {
        {"bomb", "gzip",
         [](const qmtest::Encoder& e) { return e.encode(std::string(std::size_t(64) << 20, '\0'), {"gzip"}); },
         1 << 20, errc(boost::system::errc::file_too_large)},
        {"cut_short", "gzip", cut, defaultCap, errc(boost::system::errc::bad_address)},
        {"not_gzip", "gzip", text("plain text that claims to be gzip"), defaultCap,
         errc(boost::system::errc::bad_address)},
        // Codings the engine does not know, and too many stacked, leave no sink.
        {"brotli", "br", text("\x0b\x02\x80hello\x03"), defaultCap, boost::asio::error::no_protocol_option},
        {"five_codings", "gzip, gzip, gzip, gzip, gzip",
         [](const qmtest::Encoder& e) { return e.encode("x", {"gzip", "gzip", "gzip", "gzip", "gzip"}); }, defaultCap,
         boost::asio::error::no_protocol_option},
    };
}

// Named after each case, for example Peers/DownloaderBadBodies.EndWithAnError/five_codings.
INSTANTIATE_TEST_SUITE_P(Peers, DownloaderBadBodies, ::testing::ValuesIn(failingBodies()),
                         [](const ::testing::TestParamInfo<FailingBody>& info) { return std::string(info.param.name); });

// A sink that takes only part of what it is given (a full disk) ends the download.
TEST_F(DownloaderTest, ShortWriteEndsTheDownload) {
    // write reports half of what it was handed, for example 16384 of 32768 bytes. Any count below
    // size makes the download end with io_error.
    class HalfSink : public quillmark::OutputStream {
    public:
        unsigned long write(unsigned long size, char*) override { return size / 2; }
        void close() override {}
        void flush() override {}
    };
    // The short write is tested twice: once on a plain body, and once where decoded output passes
    // through the decoder into the sink.
    for (const bool encoded : {false, true}) {
        // Shared with the callback: the engine may report the interrupted step's own
        // event after this loop has moved on.
        auto log = std::make_shared<qmtest::EventLog>();
        // 100000 bytes, enough to need more than one write into the sink.
        const std::string plain = std::string(100000, 'y');
        // The encoded body comes in small pieces, so the decoder's output may lag behind its input.
        const std::string url = encoded ? scenario("half-sink-gzip", "Content-Encoding: gzip\r\n",
                                                   qmtest::Encoder().encode(plain, {"gzip"})) +
                                              "?piece=16&pause=2"
                                        : scenario("half-sink", "", plain);
        // The engine is built directly, without a Download, so that its callback can hold the
        // shared log. The callback forwards every event to the log and returns the log's answer.
        auto engine = boost::make_shared<HttpDownloaderImpl>(
            io_.io(), boost::make_shared<HttpConnectionSettings>(), url, boost::make_shared<HalfSink>(),
            [log](Event::Event e, const error_code& ec) { return (*log)(e, ec); });
        engine->Start();
        ASSERT_TRUE(log->waitFor(Event::Finished));
        // Both runs must end with the same io_error; the streamed text names the run that failed.
        EXPECT_EQ(log->first(Event::Finished), boost::system::errc::make_error_code(boost::system::errc::io_error))
            << (encoded ? "through the decoder" : "plain");
    }
}

// Three short paths: a HEAD request, a stop right after the headers, and a URL that cannot be
// parsed.
TEST_F(DownloaderTest, HeadInterruptOnHeadersAndInvalidUrl) {
    Download head(io_.io(), peers().url("nginx", "http", "/hello.txt"));
    // A HEAD response has no body, so Finished carries an empty error_code rather than eof.
    head.engine->method(boost::beast::http::verb::head);
    ASSERT_TRUE(head.run());
    EXPECT_EQ(head.log->kinds(), (std::vector<Event::Event>{Event::Opened, Event::Finished}));
    EXPECT_EQ(head.log->first(Event::Finished), error_code());

    Download headers(io_.io(), peers().url("nginx", "http", "/hello.txt"));
    // With interruptOnHeaders set, the engine ends after the headers with eof and writes nothing
    // to the sink.
    headers.engine->setOption("interruptOnHeaders", "1");
    ASSERT_TRUE(headers.run());
    EXPECT_EQ(headers.log->kinds(), (std::vector<Event::Event>{Event::Opened, Event::Finished}));
    EXPECT_EQ(headers.log->first(Event::Finished), boost::asio::error::eof);
    EXPECT_EQ(headers.body(), "");

    // The URL fails before any connection is made, so no Opened is reported: only Finished, with
    // invalid_argument.
    Download invalid(io_.io(), "not a url");
    ASSERT_TRUE(invalid.run());
    EXPECT_EQ(invalid.log->kinds(), (std::vector<Event::Event>{Event::Finished}));
    EXPECT_EQ(invalid.log->first(Event::Finished), boost::system::errc::make_error_code(boost::system::errc::invalid_argument));
}

// An exception from the callback is taken as true: the download goes on and delivers the whole
// file.
TEST_F(DownloaderTest, CallbackThatThrowsCountsAsYes) {
    Download download(io_.io(), peers().url("nginx", "http", "/hello.txt"), [](Event::Event e, const error_code&) -> bool {
        if (e == Event::Opened)
            throw std::runtime_error("from the callback");
        return true;
    });
    ASSERT_TRUE(download.run());
    EXPECT_EQ(download.log->first(Event::Finished), boost::asio::error::eof);
    EXPECT_EQ(download.body(), staticFile("hello.txt"));
}

// Short time-outs, so that a silent peer is noticed at once; the first Finished
// is the time-out, the second the interrupted operation's own.
TEST_F(DownloaderTest, TimeOutsCloseTheStreamAndTheInterruptedStepReports) {
    // 100000 bytes, so the read is still in progress when the scripted peer's stall query makes it
    // wait.
    const std::string body(100000, 'z');
    const std::string path = peers().add_scenario(
        "stalls", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);

    Download read(io_.io(), peers().url("scripted", "http", path + "?stall=1000"), {},
                  [](HttpConnectionSettings& s) { s.readTimeoutMs = 200; });
    ASSERT_TRUE(read.run());
    // Waits for the second Finished, the one from the interrupted read, before it counts the
    // events.
    ASSERT_TRUE(read.log->waitFor(Event::Finished, 2));
    const auto events = read.log->events();
    // Exactly three events: Opened, then the time-out, then the read's own Finished with an error
    // other than eof.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].event, Event::Opened);
    EXPECT_EQ(events[1].ec, boost::asio::error::timed_out);
    EXPECT_EQ(events[2].event, Event::Finished);
    EXPECT_NE(events[2].ec, boost::asio::error::eof);

    // The delay query holds back the answer, and the 200 ms open time-out expires first.
    Download open(io_.io(), peers().url("scripted", "http", path + "?delay=20000"), {},
                  [](HttpConnectionSettings& s) { s.openTimeoutMs = 200; });
    ASSERT_TRUE(open.run());
    // The time-out comes first and carries timed_out. After it, Opened reports that the open
    // failed.
    ASSERT_TRUE(open.log->waitFor(Event::Opened));
    const auto opened = open.log->events();
    EXPECT_EQ(opened[0].ec, boost::asio::error::timed_out);
    EXPECT_EQ(opened[1].event, Event::Opened);
    EXPECT_TRUE(opened[1].ec);
}

// The read time-out is for a link gone quiet: a slow one that keeps delivering
// outlives it, though one 32768-byte read takes longer than the time-out.
TEST_F(DownloaderTest, SlowButLiveLinkDoesNotTimeOut) {
    // Seventy thousand bytes in 5000-byte pieces, 60 ms apart. Each gap is shorter than the 250 ms
    // time-out, but filling one 32768-byte read takes about seven pieces, roughly 390 ms. The read
    // completes only because each piece restarts the timer.
    const std::string body = peers().pattern(0, 70000);
    const std::string path = peers().add_scenario(
        "trickles", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    Download download(io_.io(), peers().url("scripted", "http", path + "?piece=5000&pause=60"), {},
                      [](HttpConnectionSettings& s) { s.readTimeoutMs = 250; });
    ASSERT_TRUE(download.run());
    EXPECT_EQ(download.log->first(Event::Finished), boost::asio::error::eof);
    EXPECT_TRUE(download.body() == body);
}

// A download into a file keeps no body in memory: no size cap holds it, but a
// peer that trickles less than the minimum in a period loses it, however often
// each byte restarts the read time-out.
TEST_F(DownloaderTest, FileDownloadsAreBoundByRateNotBySize) {
    // A cap of 1000 body bytes, yet all 100000 bytes arrive with eof, because this body is not
    // held in memory.
    Download large(io_.io(), peers().url("nginx", "http", "/pattern/100000.bin"), {},
                   [](HttpConnectionSettings& s) { s.maxBodyBytes = 1000; });
    ASSERT_TRUE(large.run());
    EXPECT_EQ(large.log->first(Event::Finished), boost::asio::error::eof);
    EXPECT_EQ(large.body().size(), 100000u);

    const std::string body(100000, 'r');
    const std::string path = peers().add_scenario(
        "dribbles", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    // Ten bytes every 200 ms is about 50 bytes per 1000 ms window, far below the 1024 bytes
    // required. The rate check ends the download with timed_out even though bytes keep coming.
    Download slow(io_.io(), peers().url("scripted", "http", path + "?piece=10&pause=200"), {},
                  [](HttpConnectionSettings& s) {
                      s.minTransferBytes = 1024;
                      s.minTransferWindowMs = 1000;
                  });
    ASSERT_TRUE(slow.run());
    EXPECT_EQ(slow.log->first(Event::Finished), boost::asio::error::timed_out);
    // Whatever arrived before the cut must be an exact prefix of the body that was sent.
    EXPECT_EQ(slow.body(), body.substr(0, slow.body().size()));
}

// A cancel that comes while one hop of a redirect is closing applies to the hop
// after it: that one is never opened (it would wait on the silent peer with no
// time-out left to end it).
TEST_F(DownloaderTest, CancelBetweenRedirectHopsEndsTheDownload) {
    // The redirect target. steps() staying empty shows that no request ever reached it.
    qmtest::GatedPeer silent;
    const std::string path = peers().add_scenario(
        "to-silent", "HTTP/1.1 302 Found\r\nLocation: " + silent.url("/held") + "\r\nContent-Length: 0\r\n\r\n");
    // Declared before it is assigned, so the callback can capture it by reference. The callback
    // runs only after Start, on the io thread, when the pointer is already set.
    std::shared_ptr<Download> download;
    download = std::make_shared<Download>(io_.io(), peers().url("scripted", "http", path),
                                          [&download](Event::Event e, const error_code&) {
                                              // Cancel is called from inside the callback while
                                              // the first hop is still closing; per the test's own
                                              // comment, it applies to the next hop.
                                              if (e == Event::Redirected)
                                                  download->engine->Cancel();
                                              return true;
                                          });
    ASSERT_TRUE(download->run());
    EXPECT_EQ(download->log->first(Event::Finished), boost::asio::error::operation_aborted);
    EXPECT_EQ(download->log->count(Event::Redirected), 1u);
    EXPECT_TRUE(silent.steps().empty());
}

// A 1048576-byte pattern that nginx throttles to the given rate. Lower rates keep a download
// running longer.
std::string slowUrl(int rate) {
    return peers().url("nginx", "http", "/slow/pattern/1048576.bin?rate=" + std::to_string(rate));
}

TEST_F(DownloaderTest, PauseHoldsTheNextReadUntilResume) {
    Download download(io_.io(), slowUrl(2000000));
    download.engine->Pause();  // takes effect at the first read's completion
    download.engine->Start();
    // The body is still empty when Paused arrives: nothing has reached the sink yet.
    ASSERT_TRUE(download.log->waitFor(Event::Paused));
    EXPECT_EQ(download.body(), "");
    EXPECT_TRUE(download.engine->paused());
    download.engine->Resume();
    ASSERT_TRUE(download.log->waitFor(Event::Finished));
    // Pause and Resume are each reported once, between Opened and Finished.
    EXPECT_EQ(download.log->kinds(),
              (std::vector<Event::Event>{Event::Opened, Event::Paused, Event::Resumed, Event::Finished}));
    EXPECT_EQ(download.log->first(Event::Finished), boost::asio::error::eof);
    // After the pause, the whole 1048576-byte pattern must arrive intact and in order.
    EXPECT_TRUE(download.body() == peers().pattern(0, 1048576));
}

TEST_F(DownloaderTest, PauseAndResumeBeforeTheNextReadLeaveNoTrace) {
    std::shared_ptr<Download> download;
    download = std::make_shared<Download>(io_.io(), slowUrl(2000000), [&download](Event::Event e, const error_code&) {
        // Pause and Resume are both called inside the Opened callback, before the next read
        // starts. Neither leaves an event, and the run ends normally with eof.
        if (e == Event::Opened) {
            download->engine->Pause();
            download->engine->Resume();
        }
        return true;
    });
    ASSERT_TRUE(download->run());
    EXPECT_EQ(download->log->kinds(), (std::vector<Event::Event>{Event::Opened, Event::Finished}));
    EXPECT_EQ(download->log->first(Event::Finished), boost::asio::error::eof);
}

TEST_F(DownloaderTest, CancelWhilePausedAndWhileReading) {
    // The paused case: Cancel arrives while the engine waits in Paused. It ends with
    // operation_aborted and no Resumed.
    Download paused(io_.io(), slowUrl(200000));
    paused.engine->Pause();
    paused.engine->Start();
    ASSERT_TRUE(paused.log->waitFor(Event::Paused));
    paused.engine->Cancel();
    ASSERT_TRUE(paused.log->waitFor(Event::Finished));
    EXPECT_EQ(paused.log->kinds(), (std::vector<Event::Event>{Event::Opened, Event::Paused, Event::Finished}));
    EXPECT_EQ(paused.log->first(Event::Finished), boost::asio::error::operation_aborted);
    EXPECT_TRUE(paused.engine->canceled());

    // At the lowest rate the download is still reading when Cancel comes, so the pending read is
    // aborted.
    Download reading(io_.io(), slowUrl(50000));
    reading.engine->Start();
    ASSERT_TRUE(reading.log->waitFor(Event::Opened));
    reading.engine->Cancel();
    ASSERT_TRUE(reading.log->waitFor(Event::Finished));
    EXPECT_EQ(reading.log->first(Event::Finished), boost::asio::error::operation_aborted);
}

// Only the first error matches: the ssl category, the SSL library and the unexpected-record
// reason. Changing the reason, the library or the category is enough to miss.
TEST(DownloaderTlsRetry, RecognisesTheUnexpectedRecordByLibraryAndReason) {
    // Wraps an ERR_PACK value of library, function and reason in the asio ssl category. The
    // function part is 0 in every case.
    const auto ssl = [](unsigned long packed) {
        return error_code(static_cast<int>(packed), boost::asio::error::get_ssl_category());
    };
    EXPECT_TRUE(HttpDownloaderImpl::isTlsRetryError(ssl(ERR_PACK(ERR_LIB_SSL, 0, SSL_R_UNEXPECTED_RECORD))));
    EXPECT_FALSE(HttpDownloaderImpl::isTlsRetryError(ssl(ERR_PACK(ERR_LIB_SSL, 0, SSL_R_WRONG_VERSION_NUMBER))));
    EXPECT_FALSE(HttpDownloaderImpl::isTlsRetryError(ssl(ERR_PACK(ERR_LIB_EVP, 0, SSL_R_UNEXPECTED_RECORD))));
    EXPECT_FALSE(HttpDownloaderImpl::isTlsRetryError(
        error_code(static_cast<int>(ERR_PACK(ERR_LIB_SSL, 0, SSL_R_UNEXPECTED_RECORD)), boost::system::system_category())));
}

// A server that answers every ClientHello with a TLS 1.2 ServerHello followed
// by an application-data record, which the client meets while it still expects
// the handshake: the "unexpected record" failure that the engine retries.
class UnexpectedRecordPeer {
public:
    // Binding port 0 on loopback lets the system choose a free port. thread_ is the last member,
    // so serve() starts only after the acceptor, mutex and counters exist.
    UnexpectedRecordPeer()
        : acceptor_(io_, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)),
          thread_([this] { serve(); }) {}

    // The accept in serve() blocks, so a throwaway connection wakes it. serve() then sees stop_
    // and returns without counting that connection, and join can finish.
    ~UnexpectedRecordPeer() {
        stop_ = true;
        boost::asio::ip::tcp::socket wake(io_);
        error_code ignored;
        wake.connect(acceptor_.local_endpoint(), ignored);
        thread_.join();
    }

    // The URL of the port the system chose.
    std::string url() const { return "https://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/"; }

    // Waits until the client has closed `count` connections.
    bool waitClosed(std::size_t count) {
        // Returns false if kGenerous passes before that many connections have been both accepted
        // and closed.
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, qmtest::kGenerous, [&] { return accepted_.size() >= count && closed_ >= count; });
    }

    // Returns a copy taken under the lock, so the caller can read it while serve() goes on
    // appending.
    std::vector<std::chrono::steady_clock::time_point> accepted() {
        std::lock_guard<std::mutex> lock(mutex_);
        return accepted_;
    }

private:
    // Each length is appended as one byte, so every part built here must stay under 256 bytes.
    static std::string reply() {
        std::string hello("\x03\x03", 2);
        hello += std::string(32, '\0');                       // random, without a downgrade mark
        hello += std::string("\x00\xc0\x2f\x00", 4);          // no session, ECDHE-RSA-AES128-GCM, no compression
        hello += std::string("\x00\x05\xff\x01\x00\x01\x00", 7);  // renegotiation_info
        std::string handshake("\x02\x00\x00", 3);
        handshake += static_cast<char>(hello.size());
        handshake += hello;
        std::string records("\x16\x03\x03\x00", 4);
        records += static_cast<char>(handshake.size());
        records += handshake;
        records += std::string("\x17\x03\x03\x00\x01\x00", 6);
        return records;
    }

    // Connections are served one at a time, so the next accept waits until the client has closed
    // the previous one. Each connection is timestamped on accept and counted on close, and waiters
    // are notified after each step.
    void serve() {
        const std::string bytes = reply();
        for (;;) {
            boost::asio::ip::tcp::socket socket(io_);
            error_code ec;
            acceptor_.accept(socket, ec);
            // Checked after accept, so the destructor's wake-up connection ends the loop without
            // being recorded.
            if (ec || stop_)
                return;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                accepted_.push_back(std::chrono::steady_clock::now());
            }
            changed_.notify_all();
            char buffer[4096];
            // One read takes whatever the client sends first, and the fixed reply follows whatever
            // that held.
            socket.read_some(boost::asio::buffer(buffer), ec);
            boost::asio::write(socket, boost::asio::buffer(bytes), ec);
            // Reads until the client closes or an error occurs. Only then is the connection
            // counted in closed_.
            while (!ec)
                socket.read_some(boost::asio::buffer(buffer), ec);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ++closed_;
            }
            changed_.notify_all();
        }
    }

    // Used only by the blocking acceptor and sockets; it is never run.
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    // Written by the destructor and read by the serving thread, hence atomic.
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    // Accept times and closed_ are shared with the test thread and guarded by mutex_.
    std::vector<std::chrono::steady_clock::time_point> accepted_;
    std::size_t closed_ = 0;
    std::thread thread_;
};

// Fifteen retries, invisible to the callback, then the sixteenth failure is reported.
// The spacing is checked loosely: no retry comes sooner than the wait allows.
TEST_F(DownloaderTest, UnexpectedTlsRecordIsRetriedFifteenTimes) {
    // The callback refuses Opened, so the first reported failure ends the download. The retries
    // before it produce no events at all.
    UnexpectedRecordPeer peer;
    Download download(io_.io(), peer.url(), [](Event::Event e, const error_code&) { return e != Event::Opened; });
    download.engine->Start();
    ASSERT_TRUE(download.log->waitFor(Event::Opened));
    EXPECT_EQ(download.log->kinds(), (std::vector<Event::Event>{Event::Opened}));
    // The failure that is finally reported is the same unexpected-record error that was retried.
    EXPECT_TRUE(HttpDownloaderImpl::isTlsRetryError(download.log->first(Event::Opened)))
        << download.log->first(Event::Opened).message();
    const auto accepted = peer.accepted();
    // One connection for the first try and one for each retry.
    ASSERT_EQ(accepted.size(), std::size_t(HttpDownloaderImpl::kMaxTlsRetries + 1));
    for (std::size_t i = 1; i < accepted.size(); ++i)
        EXPECT_GE(accepted[i] - accepted[i - 1], std::chrono::milliseconds(HttpDownloaderImpl::kTlsRetryDelayMs - 50));
}

// The engine is waiting between tries. A Cancel there ends it with a single Finished and opens no
// second connection.
TEST_F(DownloaderTest, CancelDuringTheRetryWaitEndsTheDownload) {
    UnexpectedRecordPeer peer;
    Download download(io_.io(), peer.url());
    download.engine->Start();
    // The engine closes the failed connection just before it starts to wait.
    ASSERT_TRUE(peer.waitClosed(1));
    download.engine->Cancel();
    ASSERT_TRUE(download.log->waitFor(Event::Finished));
    EXPECT_EQ(download.log->kinds(), (std::vector<Event::Event>{Event::Finished}));
    EXPECT_EQ(download.log->first(Event::Finished), boost::asio::error::operation_aborted);
    EXPECT_EQ(peer.accepted().size(), 1u);
}

// A host name SOCKS5 cannot carry (256 bytes) is refused before the proxy hears
// of it; the engine still reports its open and its one Finished, and never hangs.
TEST_F(DownloaderTest, HostTooLongForSocks5EndsTheDownload) {
    // 246 characters plus the 10 of ".localhost" make 256. That is one more than the single length
    // byte of a SOCKS5 domain name can hold.
    const std::string host = std::string(246, 'b') + ".localhost";
    ASSERT_EQ(host.size(), 256u);
    // Routes the download through the dante SOCKS5 listener on loopback.
    Download download(io_.io(), "http://" + host + "/hello.txt", {}, [](HttpConnectionSettings& settings) {
        settings.proxy.type = quillmark::http::ProxyType::Socks5;
        settings.proxy.address = "127.0.0.1";
        settings.proxy.port = std::to_string(peers().port("dante", "socks"));
    });
    ASSERT_TRUE(download.run());
    EXPECT_EQ(download.log->count(Event::Finished), 1u);
    // The host is refused when the download opens, with no_protocol_option. Exactly one Finished
    // follows, and nothing reaches the sink.
    EXPECT_EQ(download.log->first(Event::Opened), boost::asio::error::no_protocol_option);
    EXPECT_EQ(download.body(), "");
}

}  // namespace
