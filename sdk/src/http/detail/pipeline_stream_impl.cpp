#include "http/detail/pipeline_stream_impl.h"

#include <ios>
#include <type_traits>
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
    // No link downstream ever refuses bytes (the sink reports all it was given, every
    // decoder throws instead), so a decoder that takes less than it was offered has
    // ended its coding and holds stray bytes after it. Refused here: left in the
    // chain's buffers they would make its flushing and closing loops spin for ever.
    template <class Sink>
    std::streamsize write(Sink& sink, const char* data, std::streamsize size) {
        return noting(
            [&] {
                const std::streamsize taken = Link::write(sink, data, size);
                if (taken < size)
                    throw boost::iostreams::zlib_error(boost::iostreams::zlib::data_error);
                return taken;
            },
            size);
    }
    std::streamsize write(const char* data, std::streamsize size) {
        return noting([&] { return Link::write(data, size); }, size);
    }

    // zlib's close takes a body that stops short of its end for a complete one.
    template <class Sink>
    void close(Sink& sink, std::ios_base::openmode mode) {
        try {
            if constexpr (std::is_same_v<Link, boost::iostreams::zlib_decompressor>) {
                if (mode == std::ios_base::out && decoded_ && !this->eof())
                    throw boost::iostreams::zlib_error(boost::iostreams::zlib::data_error);
            }
            Link::close(sink, mode);
        } catch (...) {
            *failure_ = std::current_exception();
            throw;
        }
    }

private:
    template <class Write>
    std::streamsize noting(Write&& write, std::streamsize size) {
        try {
            const std::streamsize written = write();
            // The decoder's end-of-data flag is valid only once it has decoded something.
            decoded_ = decoded_ || size > 0;
            return written;
        } catch (...) {
            *failure_ = std::current_exception();
            throw;
        }
    }

    std::exception_ptr* failure_;
    bool decoded_ = false;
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

void PipelineStreamImpl::pushSink(const boost::shared_ptr<OutputStream>& sink, std::uint64_t maxBytes) {
    push(stream_sink(sink, maxBytes, &sinkFellShort_));
}

unsigned long PipelineStreamImpl::write(unsigned long size, char* data) {
    // An incomplete chain has no last link to write into.
    if (!stream_.is_complete())
        return 0;
    failure_ = nullptr;
    written_ = written_ || size != 0;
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

namespace quillmark::http::detail {

void PipelineStreamImpl::finish() {
    if (!stream_.is_complete())
        return;
    failure_ = nullptr;
    if (!written_) {
        // Closing a gzip decoder that saw nothing complains of a missing header.
        try {
            stream_.reset();
        } catch (...) {
        }
        return;
    }
    try {
        stream_.rdbuf()->pubsync();
        stream_.reset();
    } catch (...) {
        if (!failure_)
            failure_ = std::current_exception();
    }
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

}  // namespace quillmark::http::detail
