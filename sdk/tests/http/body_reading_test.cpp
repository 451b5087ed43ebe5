// Body reads of the HTTP stream against nginx and the scripted peer: how a
// body is cut into the caller's buffers, how it ends, and what a broken one
// reports. The bytes are checked against the files the peers serve.

#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <gtest/gtest.h>

#include "core/md5.h"
#include "http/detail/http_stream.h"
#include "http_errors.h"
#include "peers.h"
#include "stream_calls.h"
#include "support/test_support.h"

using boost::system::error_code;
using quillmark::http::OptionsTree;
using quillmark::http::detail::HttpStream;
namespace http = boost::beast::http;

namespace {

using qmtest::kEof;
using qmtest::kNeedBuffer;

using qmtest::peers;

// The fixture holds one StreamThread, and every open and read in these tests runs on it.
class BodyReading : public ::testing::Test {
protected:
    // A stream opened on `url`, which must open.
    boost::shared_ptr<HttpStream> opened(const std::string& url, OptionsTree options = {}) {
        // The keys that optionsFor derives from the url are merged over the caller's options,
        // replacing any the caller gave under the same key.
        for (const auto& [key, value] : qmtest::optionsFor(url))
            options.put_child(key, value);
        auto stream = HttpStream::make(thread_.io(), options);
        // A failed open is only recorded, not fatal, so the test goes on and reports what follows.
        const error_code ec = qmtest::open(thread_, stream, options);
        EXPECT_FALSE(ec) << url << ": " << ec.message();
        return stream;
    }

    std::string nginx(const std::string& path) { return peers().url("nginx", "http", path); }
    std::string scripted(const std::string& path) { return peers().url("scripted", "http", path); }

    qmtest::StreamThread thread_;
};

using Reads = std::vector<std::pair<error_code, std::size_t>>;

// n need_buffer reads of a full buffer, then eof with `rest`.
Reads fullThenEof(std::size_t full, std::size_t rest, std::size_t buffer = 32768) {
    // For example, fullThenEof(3, 1696) is three need_buffer reads of 32768 bytes and then eof
    // with 1696 bytes, which makes 98304 + 1696 = 100000. A body that ends exactly at a buffer
    // boundary delivers its last full buffer together with eof. That is why 32768 bytes is
    // fullThenEof(0, 32768) and 4194304 bytes is 127 full reads plus 32768.
    Reads reads(full, {kNeedBuffer, buffer});
    reads.emplace_back(kEof, rest);
    return reads;
}

struct BodyCase {
    const char* path;
    std::size_t size;
    Reads reads;
};

TEST_F(BodyReading, FillsEachBufferAndEndsWithEof) {
    const BodyCase cases[] = {
        {"pattern/100000.bin", 100000, fullThenEof(3, 1696)},
        {"pattern/32768.bin", 32768, fullThenEof(0, 32768)},
        {"pattern/32769.bin", 32769, fullThenEof(1, 1)},
        {"pattern/1.bin", 1, fullThenEof(0, 1)},
        {"empty.bin", 0, fullThenEof(0, 0)},
        {"pattern/4194304.bin", 4194304, fullThenEof(127, 32768)},
    };
    for (const auto& c : cases) {
        // Every file is fetched both directly and under /chunked/, and both must yield the same
        // reads and bytes.
        for (const std::string prefix : {"/", "/chunked/"}) {
            SCOPED_TRACE(prefix + c.path);
            auto stream = opened(nginx(prefix + c.path));
            // nginx sends an empty file with its length even where it would chunk.
            const bool chunked = prefix == "/chunked/" && c.size > 0;
            EXPECT_EQ(stream->headers()[http::field::transfer_encoding], chunked ? "chunked" : "");
            const auto body = qmtest::readBody(thread_, stream);
            EXPECT_EQ(body.reads, c.reads);
            // The bytes must equal the peers' pattern from offset 0 for the file's size.
            EXPECT_TRUE(body.bytes == peers().pattern(0, c.size));
        }
    }
}

TEST_F(BodyReading, AReadAfterTheEndCompletesWithEofAndNothing) {
    auto stream = opened(nginx("/pattern/32768.bin"));
    ASSERT_EQ(qmtest::readBody(thread_, stream).last(), kEof);
    std::vector<char> buffer(100);
    // A read after eof returns eof again with no bytes, without waiting on the peer.
    EXPECT_EQ(qmtest::readSome(thread_, stream, buffer), std::make_tuple(kEof, std::size_t(0)));
}

TEST_F(BodyReading, TwentyMebibytesArriveWhole) {
    const std::string path = "pattern/20971520.bin";
    auto stream = opened(nginx("/" + path));
    quillmark::md5_state_t state;
    quillmark::md5_init(&state);
    // The MD5 is computed chunk by chunk as the reads arrive. The int cast is bounded by the read
    // buffer size.
    const auto body = qmtest::readBody(thread_, stream, [&](const char* data, std::size_t n) {
        quillmark::md5_append(&state, reinterpret_cast<const quillmark::md5_byte_t*>(data), static_cast<int>(n));
    });
    quillmark::md5_byte_t digest[16];
    quillmark::md5_finish(&state, digest);
    std::ostringstream hex;
    // Two lowercase hex digits per byte, to match the form file_md5 returns.
    for (auto byte : digest)
        hex << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(byte);
    EXPECT_EQ(hex.str(), peers().file_md5(path));
    // 20971520 is 640 × 32768, so 639 reads come back full and the 640th arrives with eof.
    EXPECT_EQ(body.reads, fullThenEof(639, 32768));
}

// The stream hands over the bytes as they were sent; decoding is its caller's business.
TEST_F(BodyReading, GzipEncodedBodiesComeAsSent) {
    auto stream = opened(nginx("/text/lines.txt"));
    EXPECT_EQ(stream->headers()[http::field::content_encoding], "gzip");
    const auto body = qmtest::readBody(thread_, stream);
    ASSERT_EQ(body.last(), kEof);
    qmtest::TempDir dir("qm-gzip");
    qmtest::write_file(dir.path() / "body.gz", body.bytes);
    std::string plain;
    // The body is decompressed with the system gzip. If popen fails, plain stays empty and the
    // comparison below fails.
    if (FILE* gunzip = popen(("gzip -dc " + (dir.path() / "body.gz").string()).c_str(), "r")) {
        char data[4096];
        for (std::size_t n; (n = fread(data, 1, sizeof data, gunzip)) > 0;)
            plain.append(data, n);
        EXPECT_EQ(pclose(gunzip), 0);
    }
    EXPECT_EQ(plain, qmtest::read_file(peers().static_dir() + "/text/lines.txt"));
}

TEST_F(BodyReading, StatusesWithAndWithoutBodies) {
    struct Case {
        std::string path;
        int method;
        unsigned status;
        std::string body;
    };
    const Case cases[] = {
        {"/status/404", 2, 404, "status 404\n"},
        {"/status/500", 2, 500, "status 500\n"},
        {"/status/204", 2, 204, ""},
        // A response to HEAD ends with its header, whatever its length says.
        {"/pattern/100000.bin", 3, 200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        OptionsTree options;
        options.put("method", c.method);
        auto stream = opened(nginx(c.path), options);
        EXPECT_EQ(stream->status(), c.status);
        const auto body = qmtest::readBody(thread_, stream);
        // Whatever the status, the whole body, or nothing, comes in a single read that ends with
        // eof.
        EXPECT_EQ(body.reads, fullThenEof(0, c.body.size()));
        EXPECT_EQ(body.bytes, c.body);
    }
}

TEST_F(BodyReading, ABodyWithoutLengthEndsWhenThePeerCloses) {
    const std::string text = peers().pattern(0, 70000);
    const auto path = peers().add_scenario("body-reading-close-delimited.http",
                                           "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + text);
    auto stream = opened(scripted(path));
    const auto body = qmtest::readBody(thread_, stream);
    // With no length, the body runs until the peer closes: two full reads make 65536 bytes, and
    // the remaining 4464 come with eof.
    EXPECT_EQ(body.reads, fullThenEof(2, 70000 - 65536));
    EXPECT_TRUE(body.bytes == text);
}

TEST_F(BodyReading, ABodyCutShortIsAPartialMessage) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
    const auto path = peers().add_scenario("body-reading-1000.http", head + peers().pattern(0, 1000));
    // The cut parameter makes the scripted peer stop after the head and 600 of the 1000 promised
    // body bytes.
    auto stream = opened(scripted(path + "?cut=" + std::to_string(head.size() + 600)));
    const auto body = qmtest::readBody(thread_, stream);
    // The 600 bytes that did arrive are delivered with partial_message instead of eof.
    EXPECT_EQ(body.reads, Reads({{http::error::partial_message, 600}}));
    EXPECT_TRUE(body.bytes == peers().pattern(0, 600));
}

TEST_F(BodyReading, AHeaderLargerThanTheReadBufferFails) {
    const auto path = peers().add_scenario(
        "body-reading-big-header.http",
        "HTTP/1.1 200 OK\r\nX-Filler: " + std::string(20000, 'x') + "\r\nContent-Length: 0\r\n\r\n");
    const auto options = qmtest::optionsFor(scripted(path));
    auto stream = HttpStream::make(thread_.io(), options);
    EXPECT_EQ(qmtest::open(thread_, stream, options), http::error::buffer_overflow);
    EXPECT_EQ(stream->headers().begin(), stream->headers().end());
    EXPECT_EQ(stream->status(), boost::none);
}

TEST_F(BodyReading, AReadBeforeAnyHeaderIsNotConnected) {
    // Without an open, a read fails at once with not_connected and moves no bytes.
    auto stream = HttpStream::make(thread_.io(), {});
    std::vector<char> buffer(10);
    EXPECT_EQ(qmtest::readSome(thread_, stream, buffer),
              std::make_tuple(error_code(boost::asio::error::not_connected), std::size_t(0)));
}

}  // namespace
