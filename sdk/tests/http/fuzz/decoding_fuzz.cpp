// Content-Encoding lists and body bytes through the body decoders, with a
// small cap on the plain output: the first input line is the field value, the
// rest the body, written in pieces whose sizes the input also chooses.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/make_shared.hpp>

#include "core/output_stream.h"
#include "http/detail/pipeline_stream_impl.h"
#include "http/http_decompressor.h"

namespace {

class CountingSink : public quillmark::OutputStream {
public:
    unsigned long write(unsigned long size, char*) override {
        total += size;
        return size;
    }
    void close() override {}
    void flush() override {}
    std::uint64_t total = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string coding = input.substr(0, newline);
    std::string body = newline == std::string::npos ? std::string() : input.substr(newline + 1);

    quillmark::http::DecompressionLimits limits;
    limits.maxBytes = 1 << 20;
    const auto sink = boost::make_shared<CountingSink>();
    const auto pipeline = quillmark::http::HttpDecompressor::create(coding, sink, limits);
    if (!pipeline)
        return 0;
    try {
        std::size_t offset = 0;
        std::size_t piece = body.empty() ? 1 : static_cast<unsigned char>(body[0]) + 1;
        while (offset < body.size()) {
            const std::size_t n = std::min(piece, body.size() - offset);
            pipeline->write(n, &body[offset]);
            offset += n;
            piece = piece * 3 % 4093 + 1;
        }
        dynamic_cast<quillmark::http::detail::PipelineStreamImpl&>(*pipeline).finish();
    } catch (const std::exception&) {
        // Refused data and the cap end a download with an error; neither may crash.
    }
    if (sink->total > limits.maxBytes)
        __builtin_trap();
    return 0;
}
