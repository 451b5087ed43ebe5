#include "http/detail/pipeline_stream_impl.h"

#include <ios>
#include <utility>

#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filter/zlib.hpp>

#include "http/detail/stream_sink.h"

namespace quillmark::http::detail {

namespace {

const int kWindowBits = 15;
const std::streamsize kDecoderBufferSize = 4096;

// A link that notes what it throws before the exception leaves it, so that the
// pipeline can rethrow a failure that the chain's sync has swallowed.
template <class Link>
class failure_noting : public Link {
public:
    failure_noting(const Link& link, std::exception_ptr& failure) : Link(link), failure_(&failure) {}

    // Filters are given the next link first, devices only the bytes.
    template <class... Args>
    std::streamsize write(Args&&... args) {
        try {
            return Link::write(std::forward<Args>(args)...);
        } catch (...) {
            *failure_ = std::current_exception();
            throw;
        }
    }

private:
    std::exception_ptr* failure_;
};

}  // namespace

PipelineStreamImpl::~PipelineStreamImpl() {
    try {
        stream_.reset();
    } catch (...) {
    }
}

template <class Link>
void PipelineStreamImpl::push(const Link& link) {
    stream_.push(failure_noting<Link>(link, failure_));
}

void PipelineStreamImpl::pushGzipDecompressor() {
    push(boost::iostreams::gzip_decompressor(kWindowBits, kDecoderBufferSize));
}

void PipelineStreamImpl::pushZlibDecompressor() {
    // The zlib format (header and checksum), which is what "deflate" names; raw deflate data fails.
    push(boost::iostreams::zlib_decompressor(kWindowBits, kDecoderBufferSize));
}

void PipelineStreamImpl::pushSink(const boost::shared_ptr<OutputStream>& sink) {
    push(stream_sink(sink));
}

unsigned long PipelineStreamImpl::write(unsigned long size, char* data) {
    // An incomplete chain has no last link to write into.
    if (!stream_.is_complete())
        return 0;
    failure_ = nullptr;
    const std::streamsize taken = stream_.rdbuf()->sputn(data, static_cast<std::streamsize>(size));
    // Each link buffers its input; what is left there would reach the decoders only at a later
    // sync, whose exceptions are swallowed, and data refused then would pass for good data.
    stream_.rdbuf()->pubsync();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    return static_cast<unsigned long>(taken);
}

void PipelineStreamImpl::close() {
    flush();
}

void PipelineStreamImpl::flush() {
    if (stream_.is_complete())
        stream_.rdbuf()->pubsync();
}

}  // namespace quillmark::http::detail
