/*
 * Turns a Content-Encoding list into a list of decoders and builds a PipelineStreamImpl that
 * undoes them, ending in the caller's sink with a cap on plain bytes.
 */
#include "http/http_decompressor.h"

#include <vector>

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/rfc7230.hpp>
#include <boost/make_shared.hpp>

#include "http/detail/pipeline_stream_impl.h"

namespace quillmark::http {

namespace {

enum class Decoder { gzip, zlib };

}  // namespace

boost::shared_ptr<OutputStream> HttpDecompressor::create(boost::string_view contentEncoding,
                                                         const boost::shared_ptr<OutputStream>& sink,
                                                         const DecompressionLimits& limits) {
    using boost::beast::iequals;
    std::vector<Decoder> decoders;
    // For "deflate, gzip" this yields zlib then gzip; "identity" adds no decoder.
    for (const auto coding : boost::beast::http::token_list(contentEncoding)) {
        if (iequals(coding, "gzip") || iequals(coding, "x-gzip"))
            decoders.push_back(Decoder::gzip);
        else if (iequals(coding, "deflate"))
            decoders.push_back(Decoder::zlib);
        else if (!iequals(coding, "identity"))
            return boost::shared_ptr<OutputStream>();
        // Checked after each push, so with the default of 4 a fifth decoder ends the parse at once
        // rather than after the whole list.
        if (decoders.size() > limits.maxCodings)
            return boost::shared_ptr<OutputStream>();
    }

    const auto pipeline = boost::make_shared<detail::PipelineStreamImpl>();
    // The sender applied the codings in the order listed.
    for (auto decoder = decoders.rbegin(); decoder != decoders.rend(); ++decoder) {
        if (*decoder == Decoder::gzip)
            pipeline->pushGzipDecompressor();
        else
            pipeline->pushZlibDecompressor();
    }
    // Without a sink the pipeline only decodes, and the byte cap is never set.
    if (sink)
        pipeline->pushSink(sink, limits.maxBytes);
    return pipeline;
}

}  // namespace quillmark::http
