#pragma once
// Removes the content codings of a response body on its way to the caller's sink.

#include <cstddef>
#include <cstdint>

#include <boost/shared_ptr.hpp>
#include <boost/utility/string_view.hpp>

#include "core/output_stream.h"

namespace quillmark::http {

// Bounds on what a response may make a pipeline do: a small body can expand
// without end (a decompression bomb) or stack codings to multiply the work.
struct DecompressionLimits {
    static constexpr std::uint64_t defaultMaxBytes = std::uint64_t(256) << 20;
    static constexpr std::size_t defaultMaxCodings = 4;

    // Plain bytes the sink may receive; write throws detail::decompressed_size_exceeded past it.
    std::uint64_t maxBytes = defaultMaxBytes;
    // Decoders in one pipeline ("identity" counts for none).
    std::size_t maxCodings = defaultMaxCodings;
};

class HttpDecompressor {
public:
    // An OutputStream that decodes what is written into it, for the value of a
    // "Content-Encoding" field, and writes the plain bytes to `sink`. Knows "gzip",
    // "x-gzip", "deflate" (zlib format) and "identity" in any case; the codings are
    // removed last one first. An empty pointer for any other coding; an empty
    // value passes the bytes through. Its write throws on data that does not decode.
    // Also empty for more codings than `limits` allow.
    static boost::shared_ptr<OutputStream> create(boost::string_view contentEncoding,
                                                  const boost::shared_ptr<OutputStream>& sink,
                                                  const DecompressionLimits& limits = DecompressionLimits());
};

}  // namespace quillmark::http
