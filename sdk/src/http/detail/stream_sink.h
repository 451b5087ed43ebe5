#pragma once
// The device at the end of every decompression chain: hands the plain bytes on
// to the caller's OutputStream.

#include <ios>

#include <boost/iostreams/categories.hpp>
#include <boost/shared_ptr.hpp>

#include "core/output_stream.h"

namespace quillmark::http::detail {

class stream_sink {
public:
    typedef char char_type;
    struct category : boost::iostreams::sink_tag, boost::iostreams::flushable_tag {};

    explicit stream_sink(boost::shared_ptr<OutputStream> sink);

    // Offers the sink what it left until it has taken everything, and reports all of
    // `size` as written: the chain copes badly with short counts (output held back
    // and lost at its close). A sink that takes nothing ends the offers. Throws
    // std::ios_base::failure without a sink.
    std::streamsize write(const char* data, std::streamsize size);
    bool flush();

private:
    boost::shared_ptr<OutputStream> sink_;
};

}  // namespace quillmark::http::detail
