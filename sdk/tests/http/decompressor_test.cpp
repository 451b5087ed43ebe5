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
#include "http/file_stream_lazy.h"
#include "http/string_output_stream.h"
#include "media/errors.h"
#include "support/test_support.h"

using quillmark::OutputStream;
using quillmark::http::HttpDecompressor;

namespace {

// Encodes with python's gzip and zlib modules: each argument after the two
// file names is one coding, applied in the order given.
const char* const kEncoder = R"(import gzip, sys, zlib
data = open(sys.argv[1], 'rb').read()
for coding in sys.argv[3:]:
    if coding == 'gzip':
        data = gzip.compress(data)
    elif coding == 'zlib':
        data = zlib.compress(data)
    elif coding == 'raw':
        packer = zlib.compressobj(wbits=-15)
        data = packer.compress(data) + packer.flush()
    else:
        sys.exit('unknown coding ' + coding)
open(sys.argv[2], 'wb').write(data)
)";

class Encoder {
public:
    Encoder() { qmtest::write_file(folder_.path() / "encode.py", kEncoder); }

    // `plain` with the codings of `applied` applied one after the other by python.
    std::string encode(const std::string& plain, const std::vector<std::string>& applied) const {
        std::string command = "python3 " + quoted("encode.py") + " " + quoted("plain") + " " + quoted("encoded");
        for (const std::string& coding : applied)
            command += " " + coding;
        return run(plain, command);
    }

    // `plain` as the gzip program compresses it from a named file (its header then carries the name).
    std::string gzipProgram(const std::string& plain) const {
        return run(plain, "gzip -c " + quoted("plain") + " > " + quoted("encoded"));
    }

private:
    std::string quoted(const char* name) const { return "'" + (folder_.path() / name).string() + "'"; }

    std::string run(const std::string& plain, const std::string& command) const {
        qmtest::write_file(folder_.path() / "plain", plain);
        boost::filesystem::remove(folder_.path() / "encoded");
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return qmtest::read_file(folder_.path() / "encoded");
    }

    qmtest::TempDir folder_{"decompressor"};
};

// Text that compresses well, interleaved with noise that does not.
std::string plainBody(std::size_t size) {
    std::string body;
    body.reserve(size);
    std::uint32_t state = 12345;
    while (body.size() < size) {
        body += "line " + std::to_string(body.size()) + " of the body, repeated often enough to compress\n";
        for (int i = 0; i < 40; ++i) {
            state = state * 1664525u + 1013904223u;
            body += static_cast<char>(state >> 24);
        }
    }
    body.resize(size);
    return body;
}

// Keeps what it takes, taking at most `limit` bytes a call (0: none at all).
class RecordingSink : public OutputStream {
public:
    explicit RecordingSink(unsigned long limit = ~0ul) : limit_(limit) {}

    unsigned long write(unsigned long size, char* data) override {
        const unsigned long taken = std::min(size, limit_);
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

unsigned long writeAll(OutputStream& stream, std::string bytes) {
    return stream.write(bytes.size(), &bytes[0]);
}

// Writes `bytes` in pieces of the sizes given, over and over; false when a piece is not taken whole.
bool writeInPieces(OutputStream& stream, std::string bytes, const std::vector<std::size_t>& sizes) {
    std::size_t at = 0;
    for (std::size_t i = 0; at < bytes.size(); ++i) {
        const std::size_t size = std::min(sizes[i % sizes.size()], bytes.size() - at);
        if (stream.write(size, &bytes[at]) != size)
            return false;
        at += size;
    }
    return true;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

struct CodingCase {
    const char* header;
    std::vector<std::string> applied;  // by the sender, in this order
};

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

    EXPECT_EQ(writeAll(*pipeline, encoded), encoded.size());
    pipeline->flush();
    // The download engine reads the body after its flush at the end, before it lets the pipeline go.
    EXPECT_TRUE(sink->offered == plain) << sink->offered.size() << " of " << plain.size() << " bytes";
    pipeline.reset();
    EXPECT_TRUE(sink->offered == plain) << sink->offered.size() << " of " << plain.size() << " bytes";
}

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
    EXPECT_FALSE(HttpDecompressor::create(GetParam(), boost::make_shared<RecordingSink>()));
}

INSTANTIATE_TEST_SUITE_P(Table, DecompressorUnknownCodings,
                         testing::Values("br", "gzip, br", "compress", "identity, zstd", "gzip2", "x-deflate"));

TEST(Decompressor, GzipProgramOutputWrittenInOddPieces) {
    const std::string plain = plainBody(3 * 1024 * 1024 + 17);
    const std::string encoded = Encoder().gzipProgram(plain);
    ASSERT_GT(encoded.size(), 1024u * 1024u);
    auto sink = boost::make_shared<RecordingSink>();
    auto pipeline = HttpDecompressor::create("gzip", sink);

    EXPECT_TRUE(writeInPieces(*pipeline, encoded, {1, 2, 3, 5, 7, 127, 129, 4095, 4097, 32768, 65537}));
    pipeline.reset();
    EXPECT_TRUE(sink->offered == plain) << sink->offered.size() << " of " << plain.size() << " bytes";
}

TEST(Decompressor, StackedCodingsWrittenInOddPieces) {
    const std::string plain = plainBody(2 * 1024 * 1024 + 3);
    const std::string encoded = Encoder().encode(plain, {"zlib", "gzip"});
    auto sink = boost::make_shared<RecordingSink>();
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

    EXPECT_EQ(writeAll(*pipeline, encoded), encoded.size());
    pipeline.reset();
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
    wrongChecksum.back() ^= 0x55;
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
    };
}

// Refused data throws from write, whatever its size, so that it cannot pass for a good body.
TEST(Decompressor, DataThatDoesNotDecodeThrowsFromWrite) {
    for (const BadBody& bad : badBodies()) {
        SCOPED_TRACE(bad.header);
        auto sink = boost::make_shared<RecordingSink>();
        auto pipeline = HttpDecompressor::create(bad.header, sink);
        EXPECT_THROW(writeAll(*pipeline, bad.body), std::ios_base::failure);
        EXPECT_NO_THROW(pipeline.reset());
    }
}

TEST(Decompressor, TruncatedBodiesAreDroppedQuietlyAtTheEnd) {
    const Encoder encoder;
    const std::string plain = plainBody(300000);
    for (const char* coding : {"gzip", "deflate"}) {
        const std::string encoded = encoder.encode(plain, {std::string(coding) == "gzip" ? "gzip" : "zlib"});
        for (const std::size_t kept : {std::size_t(0), std::size_t(1), std::size_t(5), std::size_t(11),
                                       encoded.size() / 3, encoded.size() - 6, encoded.size() - 1}) {
            SCOPED_TRACE(std::string(coding) + ", " + std::to_string(kept) + " bytes");
            auto sink = boost::make_shared<RecordingSink>();
            auto pipeline = HttpDecompressor::create(coding, sink);
            EXPECT_EQ(writeAll(*pipeline, encoded.substr(0, kept)), kept);
            EXPECT_NO_THROW(pipeline.reset());
            EXPECT_TRUE(startsWith(plain, sink->offered));
        }
    }
}

// The caller's sink failing shows as its own exception from write, large body or small.
TEST(Decompressor, SinkFailureThrowsFromWrite) {
    qmtest::TempDir folder("decompressor");
    qmtest::write_file(folder.path() / "file", "a file, not a folder");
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

}  // namespace
