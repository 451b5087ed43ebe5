/*
 * Tests the MD5 output stream decorators. HashOutputStream hashes everything written to it while
 * forwarding to an optional wrapped stream. CheckedOutputStream compares the running digest with
 * an expected one, given as hex text or as raw bytes. Results are checked against the reference
 * test suite, the md5 functions called directly and the md5sum tool. The writes are split at
 * varied sizes, go to a RecordingStream that takes only part of each write, or go to a wrapped
 * stream that throws.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "core/checked_output_stream.h"
#include "core/hash_output_stream.h"
#include "core/md5.h"
#include "support/test_support.h"

using namespace quillmark;

namespace {

// Digest of a whole string through the plain md5 init, append and finish calls, rendered by
// hex_of; it is the reference the chunked paths must equal.
std::string md5Hex(const std::string& data)
{
    md5_state_t state;
    md5_init(&state);
    md5_append(&state, reinterpret_cast<const md5_byte_t*>(data.data()), static_cast<int>(data.size()));
    md5_byte_t digest[16];
    md5_finish(&state, digest);
    return qmtest::hex_of(digest, 16);
}

// Takes the text by value, so a non-const char pointer into its own buffer can be handed to write,
// which takes char*.
unsigned long writeText(OutputStream& stream, std::string text)
{
    return stream.write(text.size(), &text[0]);
}

std::vector<char> pseudoRandomBytes(std::size_t size)
{
    // A fixed seed makes the bytes the same on every run, and the cast to char keeps the low bits
    // of each generator output.
    std::mt19937 generator(12345);
    std::vector<char> bytes(size);
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

// A sink that takes at most `capacity` bytes per write and counts the calls
// that reach it.
class RecordingStream : public OutputStream {
public:
    // The default ~0UL is the largest unsigned long, so no write is ever cut short.
    explicit RecordingStream(unsigned long capacity = ~0UL) : capacity_(capacity) {}

    unsigned long write(unsigned long size, char* data) override
    {
        // Throws before storing anything, so received stays unchanged.
        if (failWrites)
            throw std::runtime_error("disk full");
        // Returning fewer bytes than asked lets tests see that a decorator reports the sink's
        // count while still hashing the whole write.
        const unsigned long taken = std::min(size, capacity_);
        received.append(data, taken);
        return taken;
    }
    void close() override { ++closes; }
    void flush() override { ++flushes; }

    std::string received;
    int closes = 0;
    int flushes = 0;
    bool failWrites = false;

private:
    unsigned long capacity_;
};

struct DigestCase {
    const char* message;
    const char* digest;
};

// The test suite of RFC 1321.
const DigestCase rfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

}  // namespace

TEST(Md5HashOutputStream, MatchesTheRfc1321SuiteWhateverTheWriteSizes)
{
    for (const DigestCase& c : rfc1321Suite) {
        const std::string message = c.message;
        SCOPED_TRACE(message);

        // A null wrapped stream is accepted; the stream then only hashes, and write still reports
        // the full size.
        auto whole = HashOutputStream::createMd5HashStream(nullptr);
        EXPECT_EQ(message.size(), writeText(*whole, message));
        EXPECT_EQ(c.digest, qmtest::hex_of(whole->hash()));

        // Writing one byte per call must give the same digest as a single write, so the state
        // carries across calls.
        auto byteByByte = HashOutputStream::createMd5HashStream(nullptr);
        for (char byte : message)
            EXPECT_EQ(1UL, byteByByte->write(1, &byte));
        EXPECT_EQ(c.digest, qmtest::hex_of(byteByByte->hash()));
    }
}

TEST(Md5HashOutputStream, HashDoesNotEndTheHashing)
{
    auto stream = HashOutputStream::createMd5HashStream(nullptr);
    // Repeated calls return the same value and later writes extend the message, so asking for the
    // hash neither ends nor resets the running digest.
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", qmtest::hex_of(stream->hash()));

    writeText(*stream, "a");
    EXPECT_EQ("0cc175b9c0f1b6a831c399e269772661", qmtest::hex_of(stream->hash()));
    EXPECT_EQ("0cc175b9c0f1b6a831c399e269772661", qmtest::hex_of(stream->hash()));

    writeText(*stream, "bc");
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", qmtest::hex_of(stream->hash()));
}

TEST(Md5HashOutputStream, AgreesWithMd5sumOnAFileWrittenInUnevenPieces)
{
    const qmtest::TempDir folder("md5");
    const boost::filesystem::path file = folder.path() / "payload.bin";

    // 1000003 bytes is not a multiple of 64, so the final MD5 block is partial.
    std::vector<char> data = pseudoRandomBytes(1000003);
    {
        std::ofstream out(file.string(), std::ios::binary);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
    }

    auto stream = HashOutputStream::createMd5HashStream(nullptr);
    // Piece sizes cycle through 1, 63, 64, 65, 4096 and 100000 to land on both sides of the
    // 64-byte block boundary; each is clipped to what remains, so the last piece is shorter.
    const unsigned long pieces[] = {1, 63, 64, 65, 4096, 100000};
    std::size_t offset = 0;
    for (std::size_t i = 0; offset < data.size(); ++i) {
        const unsigned long size = std::min<unsigned long>(pieces[i % 6], data.size() - offset);
        stream->write(size, data.data() + offset);
        offset += size;
    }

    const std::string command = "md5sum '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);

    ASSERT_TRUE(read);
    // md5sum prints the 32 hex digits first, so only that prefix is compared.
    EXPECT_EQ(std::string(line).substr(0, 32), qmtest::hex_of(stream->hash()));
}

// The decorators feed md5_append_large, whose pieces must stay within int;
// small limits exercise the same splitting that a write of 2 GiB or more needs.
TEST(Md5AppendLarge, SplittingIntoPiecesGivesTheDigestOfTheWhole)
{
    const std::vector<char> data = pseudoRandomBytes(5000);
    const std::string whole = md5Hex(std::string(data.begin(), data.end()));

    // Limits below the data size force many pieces, including sizes around 64; 5000 and 1UL << 40
    // leave the data in one piece. Every split must give the same digest as md5Hex.
    for (unsigned long limit : {1UL, 3UL, 63UL, 64UL, 65UL, 1000UL, 4999UL, 5000UL, 1UL << 40}) {
        SCOPED_TRACE(limit);
        md5_state_t state;
        md5_init(&state);
        md5_append_large(&state, reinterpret_cast<const md5_byte_t*>(data.data()), data.size(), limit);
        md5_byte_t digest[16];
        md5_finish(&state, digest);
        EXPECT_EQ(whole, qmtest::hex_of(digest, 16));
    }
}

TEST(Md5HashOutputStream, ForwardsToTheWrappedStreamAndHashesWhatItRefused)
{
    auto sink = boost::make_shared<RecordingStream>(2);
    auto stream = HashOutputStream::createMd5HashStream(sink);

    // The sink takes only 2 of the 3 bytes and that count is returned, yet the digest is the
    // suite's value for all of abc.
    EXPECT_EQ(2UL, writeText(*stream, "abc"));
    EXPECT_EQ("ab", sink->received);
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", qmtest::hex_of(stream->hash()));

    // flush and close each reach the sink once, and the hash can still be read after close.
    stream->flush();
    stream->close();
    EXPECT_EQ(1, sink->flushes);
    EXPECT_EQ(1, sink->closes);
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", qmtest::hex_of(stream->hash()));
}

TEST(Md5HashOutputStream, ExceptionsOfTheWrappedStreamPassThroughAfterHashing)
{
    auto sink = boost::make_shared<RecordingStream>();
    sink->failWrites = true;
    auto stream = HashOutputStream::createMd5HashStream(sink);

    // The digest already covers abc when the sink throws, so the data is hashed before it is
    // forwarded.
    EXPECT_THROW(writeText(*stream, "abc"), std::runtime_error);
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", qmtest::hex_of(stream->hash()));
}

TEST(CheckedOutputStreamMD5, ChecksTheDataAgainstTheExpectedDigest)
{
    const std::string message = "message digest";
    // The expected hex is matched without regard to letter case; changed content, or no content at
    // all, fails the check.
    struct Case {
        std::string expectedHex;
        std::string written;
        bool matches;
    } cases[] = {
        {"F96B697D7CB7938D525A2F31AAF161D0", message, true},
        {"f96b697d7cb7938d525a2f31aaf161d0", message, true},
        {"f96B697d7Cb7938d525a2f31aaf161D0", message, true},
        {"F96B697D7CB7938D525A2F31AAF161D0", "message digesT", false},
        {"F96B697D7CB7938D525A2F31AAF161D0", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedHex + " / " + c.written);
        auto sink = boost::make_shared<RecordingStream>();
        auto stream = CheckedOutputStream::createMd5CheckStream(sink, c.expectedHex);
        // The whole text is forwarded and reported as written, since this sink has no limit.
        EXPECT_EQ(c.written.size(), writeText(*stream, c.written));
        EXPECT_EQ(c.written, sink->received);
        EXPECT_EQ(c.matches, stream->check());
    }
}

TEST(CheckedOutputStreamMD5, AcceptsTheRawDigestAndWorksWithoutAWrappedStream)
{
    const std::array<unsigned char, 16> abc = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                               0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    // With no wrapped stream every write reports its full length and flush and close do not throw;
    // check compares against the 16 raw bytes.
    auto stream = CheckedOutputStream::createMd5CheckStream(nullptr, abc);
    EXPECT_EQ(1UL, writeText(*stream, "a"));
    EXPECT_EQ(2UL, writeText(*stream, "bc"));
    stream->flush();
    stream->close();
    EXPECT_TRUE(stream->check());
}

TEST(CheckedOutputStreamMD5, ForwardsCloseAndFlush)
{
    auto sink = boost::make_shared<RecordingStream>(1);
    auto stream = CheckedOutputStream::createMd5CheckStream(sink, "900150983cd24fb0d6963f7d28e17f72");
    // The sink takes one byte, but check passes because all three bytes were hashed.
    EXPECT_EQ(1UL, writeText(*stream, "abc"));
    stream->flush();
    stream->close();
    EXPECT_EQ(1, sink->flushes);
    EXPECT_EQ(1, sink->closes);
    EXPECT_TRUE(stream->check());
}

TEST(CheckedOutputStreamMD5, RefusesDigestTextsThatAreNotSixteenHexBytes)
{
    const std::string hexError = "HexToBytes: invalid hex string";
    const std::string sizeError = "CheckedOutputStream::createMd5CheckStream: invalid hex string";
    const std::string digest = "900150983cd24fb0d6963f7d28e17f72";
    // A text of odd length fails in hex decoding, an even length other than 32 fails the size
    // check, and any non-hex character, including an 0x prefix or a space, is refused by the
    // decoder.
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {digest.substr(0, 31), hexError},
        {digest + "0", hexError},
        {digest.substr(0, 30), sizeError},
        {digest + "00", sizeError},
        {"", sizeError},
        // Non-hex characters would otherwise read as zero bytes.
        {"zz0150983cd24fb0d6963f7d28e17f72", hexError},
        {"9g0150983cd24fb0d6963f7d28e17f72", hexError},
        {"0x0150983cd24fb0d6963f7d28e17f72", hexError},
        {" 90150983cd24fb0d6963f7d28e17f72", hexError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        try {
            CheckedOutputStream::createMd5CheckStream(nullptr, c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(c.message, e.what());
        }
    }
}
