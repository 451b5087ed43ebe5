/*
 * Tests HttpDecompressor::create, which turns a Content-Encoding header and a sink into a pipeline
 * OutputStream. Bytes written to the pipeline are decoded, and the plain result is passed on to
 * the sink. Encoder builds the encoded bodies from plainBody's repeatable text, and RecordingSink
 * records what reaches the sink and how often it is flushed or closed. The tests cover header
 * parsing, refused codings, writes in awkward pieces, sinks that take little or nothing, bad or
 * cut data, the size and coding-count limits, and what finish() reports at the end of a body.
 */
#include "http/http_decompressor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ios>
#include <ostream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "core/output_stream.h"
#include "http/detail/pipeline_stream_impl.h"
#include "http/detail/stream_sink.h"
#include "encoder.h"
#include "http/file_stream_lazy.h"
#include "http/string_output_stream.h"
#include "media/errors.h"
#include "support/test_support.h"

using quillmark::OutputStream;
using quillmark::http::HttpDecompressor;
using qmtest::Encoder;

namespace {

// Text that compresses well, interleaved with noise that does not.
std::string plainBody(std::size_t size) {
    std::string body;
    body.reserve(size);
    // A fixed seed and a linear congruential step make the noise the same on every run, so a
    // failing size or offset can be reproduced.
    std::uint32_t state = 12345;
    while (body.size() < size) {
        body += "line " + std::to_string(body.size()) + " of the body, repeated often enough to compress\n";
        for (int i = 0; i < 40; ++i) {
            state = state * 1664525u + 1013904223u;
            // Only the top 8 bits of the 32-bit state become a byte.
            body += static_cast<char>(state >> 24);
        }
    }
    // Cuts the last line or noise run short, so the body is exactly `size` bytes; plainBody(5000)
    // returns 5000 bytes.
    body.resize(size);
    return body;
}

// Keeps what it takes, taking at most `limit` bytes a call (0: none at all).
class RecordingSink : public OutputStream {
public:
    // The default ~0ul makes std::min in write always pick `size`, so the sink takes everything.
    explicit RecordingSink(unsigned long limit = ~0ul) : limit_(limit) {}

    unsigned long write(unsigned long size, char* data) override {
        const unsigned long taken = std::min(size, limit_);
        // With limit 0 every offered byte is still recorded while 0 is returned, so a byte offered
        // twice would show up twice. For example, limit 100 and a 250-byte write record 100 bytes
        // and return 100, while limit 0 and the same write record 250 bytes and return 0.
        offered.append(data, limit_ == 0 ? size : taken);
        return taken;
    }
    void close() override { ++closes; }
    void flush() override { ++flushes; }

    // Every byte offered; when the sink takes bytes, what it took.
    std::string offered;
    int flushes = 0;
    int closes = 0;

private:
    unsigned long limit_;
};

// Reaches finish() and sinkFellShort(), which the OutputStream interface does not offer. The
// reference dynamic_cast throws std::bad_cast if create returned another type.
quillmark::http::detail::PipelineStreamImpl& finishOf(const boost::shared_ptr<OutputStream>& pipeline) {
    return dynamic_cast<quillmark::http::detail::PipelineStreamImpl&>(*pipeline);
}

unsigned long writeAll(OutputStream& stream, std::string bytes) {
    // The string is taken by value so that write gets a mutable char pointer, and the return value
    // is whatever count the pipeline reports as taken.
    return stream.write(bytes.size(), &bytes[0]);
}

// Writes `bytes` in pieces of the sizes given, over and over; false when a piece is not taken whole.
bool writeInPieces(OutputStream& stream, std::string bytes, const std::vector<std::size_t>& sizes) {
    std::size_t at = 0;
    for (std::size_t i = 0; at < bytes.size(); ++i) {
        // Cycles through `sizes` and clips the last piece. With sizes {1, 2, 3} and 8 bytes, the
        // pieces are 1, 2, 3, 1 and then 1, because the fifth size, 2, is cut to the one byte
        // left.
        const std::size_t size = std::min(sizes[i % sizes.size()], bytes.size() - at);
        if (stream.write(size, &bytes[at]) != size)
            return false;
        at += size;
    }
    return true;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    // A prefix longer than the text compares unequal, so this returns false. At the truncation
    // test it checks that the sink got a leading part of the plain body.
    return text.compare(0, prefix.size(), prefix) == 0;
}

struct CodingCase {
    const char* header;
    // The header lists codings in the order the sender applied them, so the pipeline must undo
    // them from the last to the first.
    std::vector<std::string> applied;  // by the sender, in this order
};

// Lets gtest print a case by its header in failure messages instead of as raw bytes.
void PrintTo(const CodingCase& coding, std::ostream* out) {
    *out << '"' << coding.header << '"';
}

class DecompressorCodings : public testing::TestWithParam<CodingCase> {};

TEST_P(DecompressorCodings, DecodesWhatPythonEncoded) {
    const std::string plain = plainBody(100000);
    const std::string encoded = Encoder().encode(plain, GetParam().applied);
    auto sink = boost::make_shared<RecordingSink>();
    auto pipeline = HttpDecompressor::create(GetParam().header, sink);
    ASSERT_TRUE(pipeline);

    // The whole encoded body must be reported as taken in a single write.
    EXPECT_EQ(writeAll(*pipeline, encoded), encoded.size());
    pipeline->flush();
    // The download engine reads the body after its flush at the end, before it lets the pipeline go.
    EXPECT_TRUE(sink->offered == plain) << sink->offered.size() << " of " << plain.size() << " bytes";
    pipeline.reset();
    EXPECT_TRUE(sink->offered == plain) << sink->offered.size() << " of " << plain.size() << " bytes";
}

// Header names match case-insensitively, x-gzip is an alias of gzip, and "deflate" means the zlib
// format. Spaces, tabs, empty list entries and identity are skipped, while an empty header or one
// with only identity leaves the body unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, DecompressorCodings,
    testing::Values(CodingCase{"gzip", {"gzip"}}, CodingCase{"GZIP", {"gzip"}}, CodingCase{"x-gzip", {"gzip"}},
                    CodingCase{"X-GZip", {"gzip"}}, CodingCase{"deflate", {"zlib"}},
                    CodingCase{"DeFlate", {"zlib"}}, CodingCase{" gzip , identity ", {"gzip"}},
                    CodingCase{"\tIdentity,\tgzip\t", {"gzip"}}, CodingCase{",, gzip ,,", {"gzip"}},
                    CodingCase{"identity", {}}, CodingCase{"", {}}, CodingCase{"identity, IDENTITY", {}},
                    CodingCase{"deflate, gzip", {"zlib", "gzip"}}, CodingCase{"gzip, deflate", {"gzip", "zlib"}},
                    CodingCase{"gzip, x-gzip", {"gzip", "gzip"}}));

class DecompressorUnknownCodings : public testing::TestWithParam<const char*> {};

TEST_P(DecompressorUnknownCodings, GiveNoPipeline) {
    // Any coding outside the accepted set, anywhere in the list, makes create return an empty
    // pointer. This includes "x-deflate", although "x-gzip" is accepted.
    EXPECT_FALSE(HttpDecompressor::create(GetParam(), boost::make_shared<RecordingSink>()));
}

INSTANTIATE_TEST_SUITE_P(Table, DecompressorUnknownCodings,
                         testing::Values("br", "gzip, br", "compress", "identity, zstd", "gzip2", "x-deflate"));

TEST(Decompressor, GzipProgramOutputWrittenInOddPieces) {
    const std::string plain = plainBody(3 * 1024 * 1024 + 17);
    const std::string encoded = Encoder().gzipProgram(plain);
    // Guards that the compressed body is large enough, over 1 MiB, for the piece sizes below to
    // cut it at many different offsets.
    ASSERT_GT(encoded.size(), 1024u * 1024u);
    auto sink = boost::make_shared<RecordingSink>();
    auto pipeline = HttpDecompressor::create("gzip", sink);

    // The sizes straddle 1, 128, 4096, 32768 and 65536, so pieces end just before and just after
    // these boundaries.
    EXPECT_TRUE(writeInPieces(*pipeline, encoded, {1, 2, 3, 5, 7, 127, 129, 4095, 4097, 32768, 65537}));
    pipeline.reset();
    EXPECT_TRUE(sink->offered == plain) << sink->offered.size() << " of " << plain.size() << " bytes";
}

TEST(Decompressor, StackedCodingsWrittenInOddPieces) {
    const std::string plain = plainBody(2 * 1024 * 1024 + 3);
    const std::string encoded = Encoder().encode(plain, {"zlib", "gzip"});
    auto sink = boost::make_shared<RecordingSink>();
    // The header has no space after the comma; the zlib layer was applied first, so gzip is undone
    // first.
    auto pipeline = HttpDecompressor::create("deflate,gzip", sink);

    EXPECT_TRUE(writeInPieces(*pipeline, encoded, {13, 1, 4099, 32768, 11, 700}));
    pipeline->flush();
    EXPECT_TRUE(sink->offered == plain) << sink->offered.size() << " of " << plain.size() << " bytes";
}

TEST(Decompressor, GzipMembersOneAfterAnother) {
    const Encoder encoder;
    const std::string first = plainBody(5000);
    const std::string second = "second member";
    auto sink = boost::make_shared<RecordingSink>();
    auto pipeline = HttpDecompressor::create("gzip", sink);

    // Two gzip members back to back must decode to the two texts joined, not stop after the first
    // member.
    writeAll(*pipeline, encoder.encode(first, {"gzip"}) + encoder.encode(second, {"gzip"}));
    pipeline.reset();
    EXPECT_TRUE(sink->offered == first + second);
}

TEST(Decompressor, CloseFlushesWithoutEndingTheDecoders) {
    const std::string plain = plainBody(50000);
    const std::string encoded = Encoder().encode(plain, {"gzip"});
    auto sink = boost::make_shared<RecordingSink>();
    auto pipeline = HttpDecompressor::create("gzip", sink);

    writeAll(*pipeline, encoded.substr(0, encoded.size() / 2));
    // close() flushes the sink but must not end the decoders: the second half written afterwards
    // still decodes, and the sink is never closed, even when the pipeline is released.
    pipeline->close();
    EXPECT_GE(sink->flushes, 1);
    writeAll(*pipeline, encoded.substr(encoded.size() / 2));
    pipeline.reset();
    EXPECT_TRUE(sink->offered == plain);
    EXPECT_EQ(sink->closes, 0);
}

// The bytes that a sink leaves are offered to it again until it has taken them all.
TEST(Decompressor, SinkThatTakesLittleAtATimeGetsEverything) {
    const std::string plain = plainBody(200000);
    const std::string encoded = Encoder().encode(plain, {"zlib"});
    // The sink takes at most 100 bytes per call, so a 200000-byte body needs at least 2000 calls
    // to the sink.
    auto sink = boost::make_shared<RecordingSink>(100);
    auto pipeline = HttpDecompressor::create("deflate", sink);

    writeAll(*pipeline, encoded);
    pipeline->flush();
    EXPECT_TRUE(sink->offered == plain);
}

// A sink that takes nothing (a closed file) gets every byte offered once and stalls nothing,
// not even the closing decoders, which would otherwise retry their output for ever.
TEST(Decompressor, SinkThatTakesNothingStallsNothing) {
    const std::string plain = plainBody(200000);
    const std::string encoded = Encoder().encode(plain, {"gzip"});
    auto sink = boost::make_shared<RecordingSink>(0);
    auto pipeline = HttpDecompressor::create("gzip", sink);

    // Write still reports the whole body taken, although the sink takes none of it.
    EXPECT_EQ(writeAll(*pipeline, encoded), encoded.size());
    pipeline.reset();
    // `offered` equals the plain body only if each byte was offered exactly once, since
    // RecordingSink with limit 0 records every offered byte.
    EXPECT_TRUE(sink->offered == plain);
}

struct BadBody {
    const char* header;
    std::string body;
};

std::vector<BadBody> badBodies() {
    const Encoder encoder;
    const std::string plain = plainBody(20000);
    std::string wrongChecksum = encoder.encode(plain, {"zlib"});
    // Flipping bits in the last byte corrupts the zlib trailer, which holds the Adler-32 checksum;
    // XOR with 0x55 always changes the byte.
    wrongChecksum.back() ^= 0x55;
    // In "gzip, deflate" the zlib layer is undone first, so a gzip-only body fails the first
    // decoder. The stray-byte cases put extra data after the inner coding's end, inside a valid
    // outer layer.
    return {
        {"gzip", "<html>an error page sent as gzip</html>"},
        {"deflate", "<html>an error page sent as deflate</html>"},
        {"gzip", "not gzip" + std::string(10000, 'x')},
        // "deflate" names the zlib format, not raw deflate data.
        {"deflate", encoder.encode("short", {"raw"})},
        {"deflate", encoder.encode(plain, {"raw"})},
        // Found only in the last bytes, which a link's buffer holds back.
        {"deflate", wrongChecksum},
        {"gzip, deflate", encoder.encode(plain, {"gzip"})},
        // Stray bytes after a coding's end, which would stay in the chain for ever.
        {"deflate", encoder.encode(plain, {"zlib"}) + "stray"},
        {"deflate, gzip", encoder.encode(encoder.encode("short", {"zlib"}) + "stray bytes", {"gzip"})},
        {"deflate, gzip", encoder.encode(encoder.encode("short", {"zlib"}) + std::string(10000, '\0'), {"gzip"})},
        {"deflate, gzip", encoder.encode(encoder.encode(plain, {"zlib"}) + plain, {"gzip"})},
        {"gzip, deflate", encoder.encode(encoder.encode(plain, {"gzip"}) + "stray", {"zlib"})},
    };
}

// Refused data throws from write, whatever its size, so that it cannot pass for a good body.
TEST(Decompressor, DataThatDoesNotDecodeThrowsFromWrite) {
    for (const BadBody& bad : badBodies()) {
        SCOPED_TRACE(bad.header);
        auto sink = boost::make_shared<RecordingSink>();
        auto pipeline = HttpDecompressor::create(bad.header, sink);
        // Every bad body, short or long, must throw std::ios_base::failure from the single write,
        // and releasing the pipeline afterwards must not throw.
        EXPECT_THROW(writeAll(*pipeline, bad.body), std::ios_base::failure);
        EXPECT_NO_THROW(pipeline.reset());
    }
}

TEST(Decompressor, TruncatedBodiesAreDroppedQuietlyAtTheEnd) {
    const Encoder encoder;
    const std::string plain = plainBody(300000);
    for (const char* coding : {"gzip", "deflate"}) {
        // The "deflate" header is paired with zlib-format data, matching the coding table above.
        const std::string encoded = encoder.encode(plain, {std::string(coding) == "gzip" ? "gzip" : "zlib"});
        for (const std::size_t kept : {std::size_t(0), std::size_t(1), std::size_t(5), std::size_t(11),
                                       encoded.size() / 3, encoded.size() - 6, encoded.size() - 1}) {
            SCOPED_TRACE(std::string(coding) + ", " + std::to_string(kept) + " bytes");
            auto sink = boost::make_shared<RecordingSink>();
            auto pipeline = HttpDecompressor::create(coding, sink);
            // A cut body is taken in full and releasing the pipeline does not throw; only
            // finish(), tested below, reports the cut.
            EXPECT_EQ(writeAll(*pipeline, encoded.substr(0, kept)), kept);
            EXPECT_NO_THROW(pipeline.reset());
            // The sink may hold less than the plain body, but only bytes that start it.
            EXPECT_TRUE(startsWith(plain, sink->offered));
        }
    }
}

// The caller's sink failing shows as its own exception from write, large body or small.
TEST(Decompressor, SinkFailureThrowsFromWrite) {
    qmtest::TempDir folder("decompressor");
    qmtest::write_file(folder.path() / "file", "a file, not a folder");
    // The path runs through a regular file, so the file stream cannot be created there and fails
    // when bytes reach it.
    const std::string unopenable = (folder.path() / "file" / "body").string();
    const Encoder encoder;
    const std::vector<BadBody> bodies = {
        {"identity", "small"},
        {"gzip", encoder.encode("small", {"gzip"})},
        {"gzip", encoder.encode(plainBody(100000), {"gzip"})},
    };
    for (const BadBody& body : bodies) {
        SCOPED_TRACE(body.header);
        auto pipeline = HttpDecompressor::create(body.header, quillmark::http::CreateFileStream(unopenable, 0));
        // The sink's own invalid_operation must surface from write, even for identity, where no
        // decoder stands between the write and the sink.
        EXPECT_THROW(writeAll(*pipeline, body.body), quillmark::errors::invalid_operation);
        EXPECT_NO_THROW(pipeline.reset());
    }
}

// A pipeline made without a sink has nowhere to put the bytes: it takes none.
TEST(Decompressor, WithoutSinkTakesNothing) {
    const std::string encoded = Encoder().encode(plainBody(100000), {"gzip"});
    for (const char* header : {"gzip", "gzip, deflate", "identity", ""}) {
        SCOPED_TRACE(header);
        auto pipeline = HttpDecompressor::create(header, boost::shared_ptr<OutputStream>());
        ASSERT_TRUE(pipeline);
        // Every header, including identity and an empty one, gives a pipeline that reports 0 bytes
        // taken. Flush, close and release must not throw.
        EXPECT_EQ(writeAll(*pipeline, encoded), 0u);
        pipeline->flush();
        pipeline->close();
        EXPECT_NO_THROW(pipeline.reset());
    }
}

TEST(Decompressor, FeedsAStringStreamSink) {
    const std::string plain = plainBody(70000);
    auto text = boost::make_shared<std::stringstream>();
    auto pipeline =
        HttpDecompressor::create("gzip", boost::make_shared<quillmark::StringOutputStream>(text));

    writeAll(*pipeline, Encoder().encode(plain, {"gzip"}));
    pipeline->flush();
    EXPECT_TRUE(text->str() == plain);
}

// A small body that expands without end stops at the cap, with its own error.
TEST(Decompressor, CapStopsADecompressionBomb) {
    // 64 MiB of zeros, that is 67108864 bytes, compress to under 1 MiB, checked by the next line.
    // Decoding is stopped by the 1 MiB cap, not by the data.
    const std::string bomb = Encoder().encode(std::string(std::size_t(64) << 20, '\0'), {"gzip"});
    ASSERT_LT(bomb.size(), std::size_t(1) << 20);
    auto sink = boost::make_shared<RecordingSink>();
    quillmark::http::DecompressionLimits limits;
    limits.maxBytes = std::uint64_t(1) << 20;
    auto pipeline = HttpDecompressor::create("gzip", sink, limits);

    EXPECT_THROW(writeAll(*pipeline, bomb), quillmark::http::detail::decompressed_size_exceeded);
    // The bytes passed to the sink before the throw must not exceed the cap.
    EXPECT_LE(sink->offered.size(), limits.maxBytes);
}

TEST(Decompressor, DefaultCapIsSafeAndARaisedCapPasses) {
    // The default cap is 256 MiB, 268435456 bytes.
    EXPECT_EQ(quillmark::http::DecompressionLimits().maxBytes, std::uint64_t(256) << 20);
    const std::string plain = plainBody(300000);
    auto sink = boost::make_shared<RecordingSink>();
    quillmark::http::DecompressionLimits limits;
    // A cap equal to the plain size, 300000 bytes, must pass, so output of exactly maxBytes is
    // allowed.
    limits.maxBytes = plain.size();
    auto pipeline = HttpDecompressor::create("gzip", sink, limits);
    writeAll(*pipeline, Encoder().encode(plain, {"gzip"}));
    EXPECT_NO_THROW(finishOf(pipeline).finish());
    EXPECT_TRUE(sink->offered == plain);
}

struct CodingCount {
    const char* header;
    std::size_t maxCodings;
    bool made;
};

class DecompressorCodingCount : public ::testing::TestWithParam<CodingCount> {};

// Identity entries do not count toward maxCodings. Four real codings pass a cap of 4 and five are
// refused, while five identities and one gzip pass a cap of 1.
TEST_P(DecompressorCodingCount, StackedCodingsAreCapped) {
    quillmark::http::DecompressionLimits limits;
    limits.maxCodings = GetParam().maxCodings;
    const auto pipeline = HttpDecompressor::create(GetParam().header, boost::make_shared<RecordingSink>(), limits);
    EXPECT_EQ(static_cast<bool>(pipeline), GetParam().made);
}

INSTANTIATE_TEST_SUITE_P(Limits, DecompressorCodingCount,
                         ::testing::Values(CodingCount{"gzip, gzip, deflate, gzip", 4, true},
                                           CodingCount{"gzip, gzip, deflate, gzip, gzip", 4, false},
                                           CodingCount{"gzip, gzip, deflate, gzip, gzip", 5, true},
                                           CodingCount{"identity, identity, identity, identity, identity, gzip", 1,
                                                       true}));

struct EndOfBody {
    const char* name;
    const char* header;
    std::vector<std::string> applied;
    // Bytes left off the end of the encoded body.
    std::size_t drop;
    bool fails;
};

class DecompressorEndOfBody : public ::testing::TestWithParam<EndOfBody> {};

// What the decoders find only at the end of the data is reported by finish().
TEST_P(DecompressorEndOfBody, FinishReportsABodyCutShort) {
    const std::string plain = plainBody(100000);
    std::string encoded = Encoder().encode(plain, GetParam().applied);
    // std::min keeps a drop larger than the body from wrapping the unsigned size around; such a
    // body becomes empty.
    encoded.resize(encoded.size() - std::min(GetParam().drop, encoded.size()));
    auto sink = boost::make_shared<RecordingSink>();
    auto pipeline = HttpDecompressor::create(GetParam().header, sink);
    // An empty body is not written at all, so finish() then sees no data.
    if (!encoded.empty())
        writeAll(*pipeline, encoded);
    if (GetParam().fails) {
        EXPECT_ANY_THROW(finishOf(pipeline).finish());
    } else {
        EXPECT_NO_THROW(finishOf(pipeline).finish());
    }
}

// Dropping 8 bytes removes the gzip trailer of CRC-32 and length, and dropping 4 removes the zlib
// Adler-32 checksum. The name field gives each case its test name.
INSTANTIATE_TEST_SUITE_P(
    Bodies, DecompressorEndOfBody,
    ::testing::Values(EndOfBody{"gzip_whole", "gzip", {"gzip"}, 0, false},
                      EndOfBody{"deflate_whole", "deflate", {"zlib"}, 0, false},
                      EndOfBody{"gzip_without_footer", "gzip", {"gzip"}, 8, true},
                      EndOfBody{"gzip_last_byte_missing", "gzip", {"gzip"}, 1, true},
                      EndOfBody{"gzip_half", "gzip", {"gzip"}, 1000, true},
                      EndOfBody{"deflate_without_checksum", "deflate", {"zlib"}, 4, true},
                      EndOfBody{"deflate_half", "deflate", {"zlib"}, 1000, true},
                      EndOfBody{"stacked_cut", "deflate, gzip", {"zlib", "gzip"}, 300, true},
                      EndOfBody{"identity", "identity", {}, 0, false}),
    [](const ::testing::TestParamInfo<EndOfBody>& info) { return std::string(info.param.name); });

TEST(Decompressor, FinishPassesAnEmptyBody) {
    // A gzip pipeline that never received a byte passes finish(), unlike a body cut after it
    // started.
    auto pipeline = HttpDecompressor::create("gzip", boost::make_shared<RecordingSink>());
    EXPECT_NO_THROW(finishOf(pipeline).finish());
}

// A sink that stops taking bytes (a full disk) is noticed, though the chain reports all written.
TEST(Decompressor, SinkThatTakesNothingIsNoticed) {
    const std::string plain = plainBody(20000);
    // The sink with limit 0 takes nothing, while the pipeline still reports every byte written.
    auto pipeline = HttpDecompressor::create("gzip", boost::make_shared<RecordingSink>(0));
    writeAll(*pipeline, Encoder().encode(plain, {"gzip"}));
    // sinkFellShort() is how a caller learns that the sink stopped taking bytes.
    EXPECT_TRUE(finishOf(pipeline).sinkFellShort());
}

}  // namespace
