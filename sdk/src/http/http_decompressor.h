#pragma once
// Removes the content codings of a response body on its way to the caller's sink.

#include <boost/shared_ptr.hpp>
#include <boost/utility/string_view.hpp>

#include "core/output_stream.h"

namespace quillmark::http {

class HttpDecompressor {
public:
    // An OutputStream that decodes what is written into it, for the value of a
    // "Content-Encoding" field, and writes the plain bytes to `sink`. Knows "gzip",
    // "x-gzip", "deflate" (zlib format) and "identity" in any case; the codings are
    // removed last one first. An empty pointer for any other coding; an empty
    // value passes the bytes through. Its write throws on data that does not decode.
    static boost::shared_ptr<OutputStream> create(boost::string_view contentEncoding,
                                                  const boost::shared_ptr<OutputStream>& sink);
};

}  // namespace quillmark::http
