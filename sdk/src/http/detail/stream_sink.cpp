/*
 * Passes the plain bytes at the end of a decompression chain on to the caller's OutputStream,
 * charging each block against a byte budget and setting a caller-owned flag when the sink stops
 * taking bytes.
 */
#include "http/detail/stream_sink.h"

#include <algorithm>
#include <utility>

namespace quillmark::http::detail {

stream_sink::stream_sink(boost::shared_ptr<OutputStream> sink, std::uint64_t budget, bool* fellShort)
    : sink_(std::move(sink)), budget_(budget), fellShort_(fellShort) {}

std::streamsize stream_sink::write(const char* data, std::streamsize size) {
    if (!sink_)
        throw std::ios_base::failure("stream_sink: no sink");
    // The whole block is checked before any of it is passed on, so a block that would cross the
    // cap delivers nothing.
    if (static_cast<std::uint64_t>(size) > budget_)
        throw decompressed_size_exceeded();
    budget_ -= static_cast<std::uint64_t>(size);
    // OutputStream takes a mutable pointer but never writes through it.
    char* next = const_cast<char*>(data);
    unsigned long left = static_cast<unsigned long>(size);
    while (left != 0) {
        const unsigned long taken = std::min(sink_->write(left, next), left);
        if (taken == 0) {
            if (fellShort_)
                *fellShort_ = true;
            break;
        }
        next += taken;
        left -= taken;
    }
    return size;
}

bool stream_sink::flush() {
    if (sink_)
        sink_->flush();
    return true;
}

}  // namespace quillmark::http::detail
