#pragma once
// The device at the end of every decompression chain: hands the plain bytes on
// to the caller's OutputStream.

#include <cstdint>
#include <ios>
#include <stdexcept>

#include <boost/iostreams/categories.hpp>
#include <boost/shared_ptr.hpp>

#include "core/output_stream.h"

namespace quillmark::http::detail {

// The plain body grew past the pipeline's cap: a decompression bomb, or a body
// larger than the caller allows.
class decompressed_size_exceeded : public std::runtime_error {
public:
    decompressed_size_exceeded() : std::runtime_error("decompressed body exceeds its cap") {}
};

class stream_sink {
public:
    typedef char char_type;
    struct category : boost::iostreams::sink_tag, boost::iostreams::flushable_tag {};

    // `budget` is the most plain bytes the sink may receive; past it write throws
    // decompressed_size_exceeded. `fellShort` (may be null) is set when the sink
    // stops taking bytes, which the chain cannot report.
    stream_sink(boost::shared_ptr<OutputStream> sink, std::uint64_t budget, bool* fellShort);

    // Offers the sink what it left until it has taken everything, and reports all of
    // `size` as written: the chain copes badly with short counts (output held back
    // and lost at its close). A sink that takes nothing ends the offers. Throws
    // std::ios_base::failure without a sink.
    std::streamsize write(const char* data, std::streamsize size);
    bool flush();

private:
    boost::shared_ptr<OutputStream> sink_;
    std::uint64_t budget_;
    bool* fellShort_;
};

}  // namespace quillmark::http::detail
