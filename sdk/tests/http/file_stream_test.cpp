/*
 * Tests FileStream's asynchronous open, read and close through Driver. Driver marks the initiating
 * call as still running, then runs the io_context and expects exactly one handler, so each
 * completion must be posted rather than run inline. Reads show how the end is reported: a read
 * that fills every buffer ends with kNeedBuffer, one that runs out of file ends with kEof, and
 * reads after that or without an open file give not_connected. A second open on an open stream
 * fails, while close allows opening again.
 */
#include "http/detail/file_stream.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "http_errors.h"
#include "support/test_support.h"

using boost::system::error_code;

namespace {

using qmtest::kEof;
using qmtest::kNeedBuffer;
// The error for reads after the end or without an open file.
const error_code kNotConnected = boost::asio::error::not_connected;
const error_code kNoSuchFile = boost::system::errc::make_error_code(boost::system::errc::no_such_file_or_directory);

struct ReadResult {
    error_code ec;
    std::size_t bytes;
};

// Drives one stream on a context that only the test runs, and checks that no completion
// runs inside the call that started it.
class Driver {
public:
    using Stream = quillmark::http::detail::FileStream;

    // The stream is bound to io_, which runs only inside start.
    Driver() : stream_(boost::make_shared<Stream>(io_)) {}

    error_code open(const std::string& path) {
        error_code result;
        // Handlers capture locals by reference, which holds only because start runs the context
        // until the handler has run before returning.
        start([&](bool& inside) {
            stream_->asyncOpen(path, [&](error_code ec) {
                EXPECT_FALSE(inside);
                result = ec;
            });
        });
        return result;
    }

    template <class Buffers>
    ReadResult read(const Buffers& buffers) {
        // Zero-initialized, so a handler that never ran leaves a count of 0.
        ReadResult result{};
        start([&](bool& inside) {
            stream_->asyncReadSome(buffers, [&](error_code ec, std::size_t bytes) {
                EXPECT_FALSE(inside);
                result = {ec, bytes};
            });
        });
        return result;
    }

    error_code close() {
        // Starts as not_connected, so a close whose handler never ran cannot pass as success.
        error_code result = kNotConnected;
        start([&](bool& inside) {
            stream_->asyncClose([&](error_code ec) {
                EXPECT_FALSE(inside);
                result = ec;
            });
        });
        return result;
    }

    Stream& stream() { return *stream_; }

private:
    template <class Initiate>
    void start(Initiate initiate) {
        // inside is true only while the initiating call runs; a handler that sees it true ran
        // inline.
        bool inside = true;
        initiate(inside);
        inside = false;
        // run leaves the context stopped once it is out of work, so without restart the next
        // operation's handler would never run.
        io_.restart();
        // Exactly one handler per operation: a lost completion or extra posted work fails here.
        EXPECT_EQ(io_.run(), 1u);
    }

    boost::asio::io_context io_;
    boost::shared_ptr<Stream> stream_;
};

// Byte i is i*7+3 cut to a char (3, 10, 17, ...); neighbouring bytes always differ, so a shifted
// or repeated byte fails the comparison.
std::string bytesOf(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

}  // namespace

// Reads with one 32768-byte buffer, as the download engine makes them, until the stream
// reports that it is past the end.
TEST(FileStream, ReadsEndWithNeedBufferOrEof) {
    // 32768 bytes fills the buffer exactly, so the first read reports kNeedBuffer and only the
    // next read finds the end, with 0 bytes and kEof; 32769 leaves 1 byte for that read.
    const struct {
        const char* name;
        std::size_t size;
        std::vector<ReadResult> reads;
    } cases[] = {
        {"10 bytes", 10, {{kEof, 10}, {kNotConnected, 0}}},
        {"exactly one buffer", 32768, {{kNeedBuffer, 32768}, {kEof, 0}, {kNotConnected, 0}}},
        {"one buffer and a bit", 32769, {{kNeedBuffer, 32768}, {kEof, 1}, {kNotConnected, 0}}},
        {"empty", 0, {{kEof, 0}, {kNotConnected, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::TempDir dir;
        const auto path = dir.path() / "body.bin";
        const std::string content = bytesOf(c.size);
        qmtest::write_file(path, content);

        Driver driver;
        ASSERT_EQ(driver.open(path.string()), error_code());
        EXPECT_TRUE(driver.stream().isOpen());
        std::string received;
        std::vector<char> buffer(32768);
        for (const auto& expected : c.reads) {
            const ReadResult got = driver.read(boost::asio::buffer(buffer));
            EXPECT_EQ(got.ec, expected.ec);
            EXPECT_EQ(got.bytes, expected.bytes);
            // Every read is appended, the failed ones too, so reads that report an error must also
            // report 0 bytes.
            received.append(buffer.data(), got.bytes);
        }
        EXPECT_EQ(received, content);
    }
}

TEST(FileStream, MissingFileFailsToOpenAndCannotBeRead) {
    qmtest::TempDir dir;
    Driver driver;
    // A missing file gives no_such_file_or_directory and leaves the stream closed, so reads give
    // not_connected.
    EXPECT_EQ(driver.open((dir.path() / "missing.bin").string()), kNoSuchFile);
    EXPECT_FALSE(driver.stream().isOpen());
    std::vector<char> buffer(32768);
    const ReadResult got = driver.read(boost::asio::buffer(buffer));
    EXPECT_EQ(got.ec, kNotConnected);
    EXPECT_EQ(got.bytes, 0u);
}

// Each buffer of a sequence is filled in turn; the last one filled means more may follow.
TEST(FileStream, ReadsFillASequenceOfBuffersInOrder) {
    // With a 10-byte file, 4 and 32 ends in the second buffer (kEof), 4 and 6 fill both exactly
    // (kNeedBuffer), and 16 and 4 ends in the first buffer, leaving the second untouched (kEof).
    const struct {
        const char* name;
        std::size_t first, second;
        ReadResult expected;
    } cases[] = {
        {"file ends in the second buffer", 4, 32, {kEof, 10}},
        {"file fills both exactly", 4, 6, {kNeedBuffer, 10}},
        {"file ends in the first buffer", 16, 4, {kEof, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::TempDir dir;
        const auto path = dir.path() / "body.bin";
        const std::string content = bytesOf(10);
        qmtest::write_file(path, content);

        Driver driver;
        ASSERT_EQ(driver.open(path.string()), error_code());
        std::vector<char> first(c.first), second(c.second);
        const std::array<boost::asio::mutable_buffer, 2> buffers{boost::asio::buffer(first),
                                                                  boost::asio::buffer(second)};
        const ReadResult got = driver.read(buffers);
        EXPECT_EQ(got.ec, c.expected.ec);
        EXPECT_EQ(got.bytes, c.expected.bytes);
        // substr drops the unfilled tail, e.g. 4 + 32 bytes cut to the 10 read.
        const std::string received = (std::string(first.begin(), first.end()) +
                                      std::string(second.begin(), second.end())).substr(0, got.bytes);
        EXPECT_EQ(received, content);
    }
}

TEST(FileStream, CloseAllowsOpeningAgainButASecondOpenFails) {
    qmtest::TempDir dir;
    const auto path = dir.path() / "body.bin";
    qmtest::write_file(path, "0123456789");

    Driver driver;
    ASSERT_EQ(driver.open(path.string()), error_code());
    // The second open fails with no_such_file_or_directory even though the file exists, and the
    // stream then cannot be read.
    EXPECT_EQ(driver.open(path.string()), kNoSuchFile);
    std::vector<char> buffer(32768);
    EXPECT_EQ(driver.read(boost::asio::buffer(buffer)).ec, kNotConnected);

    // Closing after that failed open still succeeds and makes a fresh open possible.
    EXPECT_EQ(driver.close(), error_code());
    EXPECT_FALSE(driver.stream().isOpen());
    ASSERT_EQ(driver.open(path.string()), error_code());
    const ReadResult got = driver.read(boost::asio::buffer(buffer));
    EXPECT_EQ(got.ec, kEof);
    EXPECT_EQ(got.bytes, 10u);

    // The synchronous close of the download stream, after the end was reached.
    error_code ec = kNotConnected;
    // The synchronous close succeeds on a stream that has already reported kEof.
    driver.stream().close(ec);
    EXPECT_EQ(ec, error_code());
    EXPECT_FALSE(driver.stream().isOpen());
}
