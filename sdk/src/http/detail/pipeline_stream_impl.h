#pragma once
// An OutputStream over a chain of Boost.Iostreams output filters that ends in
// the caller's sink. HttpDecompressor builds one per encoded response body.

#include <cstdint>
#include <exception>

#include <boost/iostreams/filtering_stream.hpp>
#include <boost/shared_ptr.hpp>

#include "core/output_stream.h"

namespace quillmark::http::detail {

class PipelineStreamImpl : public OutputStream {
public:
    PipelineStreamImpl() = default;
    // Closes the filters, which hand what they still hold to the sink. Damage found
    // only then (a truncated or corrupt end of the data) is dropped: a destructor may
    // not throw. finish() is where it is reported.
    ~PipelineStreamImpl() override;

    PipelineStreamImpl(const PipelineStreamImpl&) = delete;
    PipelineStreamImpl& operator=(const PipelineStreamImpl&) = delete;

    // Links are added from the writing end: each decoder receives what the one
    // added before it gives out.
    void pushGzipDecompressor();
    void pushZlibDecompressor();
    // Completes the chain; until then nothing can be written. Past `maxBytes` of
    // plain output, write throws decompressed_size_exceeded.
    void pushSink(const boost::shared_ptr<OutputStream>& sink, std::uint64_t maxBytes);

    // Runs the bytes through every link before it returns (flushing the sink as it
    // goes), so that data the decoders refuse throws here, with their exception, and
    // so does a sink that throws. Returns the count the chain took: 0 without a sink.
    unsigned long write(unsigned long size, char* data) override;
    // Both push what the filters let go of on to the sink and flush it; neither
    // closes the filters.
    void close() override;
    void flush() override;

    // The end of the body: closes the decoders, which then check that their data
    // was complete, and throws what they found (a body cut short, a bad checksum).
    // A pipeline that was given no byte passes: an empty body has no coding to check.
    // Nothing can be written afterwards.
    void finish();

    // True once the sink took none of the bytes offered to it (a full disk).
    bool sinkFellShort() const { return sinkFellShort_; }

private:
    template <class Link>
    void push(const Link& link);

    // The last failure inside the chain: its sync swallows exceptions.
    std::exception_ptr failure_;
    bool sinkFellShort_ = false;
    bool written_ = false;
    boost::iostreams::filtering_ostream stream_;
};

}  // namespace quillmark::http::detail
