#include "media/memory_buffer_simple.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace quillmark {
namespace details {

memory_buffer_simple::~memory_buffer_simple() {
    for (chunk& c : chunks_)
        std::free(c.base);
}

void memory_buffer_simple::push(const uint8_t* data, size_t n) {
    if (n == 0)
        return;
    uint8_t* base = static_cast<uint8_t*>(std::malloc(n));
    if (!base)
        throw std::bad_alloc();
    std::memcpy(base, data, n);
    try {
        chunks_.push_back(chunk{base, base, n});
    } catch (...) {
        std::free(base);
        throw;
    }
    size_ += n;
}

size_t memory_buffer_simple::take(uint8_t* out, size_t n) {
    size_t copied = 0;
    while (copied < n && !chunks_.empty()) {
        chunk& front = chunks_.front();
        const size_t part = std::min(n - copied, front.remaining);
        std::memcpy(out + copied, front.read, part);
        copied += part;
        front.read += part;
        front.remaining -= part;
        if (front.remaining == 0) {
            std::free(front.base);
            chunks_.pop_front();
        }
    }
    size_ -= copied;
    return copied;
}

}  // namespace details
}  // namespace quillmark
