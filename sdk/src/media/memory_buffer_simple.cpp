#include "media/memory_buffer_simple.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace quillmark {
namespace details {

namespace {
// A buffer grown past this (a whole input pushed at once, say) is handed back
// once it has been emptied; a smaller one is kept for the next pushes.
const size_t kKeptCapacity = 1024 * 1024;
}  // namespace

memory_buffer_simple::~memory_buffer_simple() { release(); }

void memory_buffer_simple::release() {
    std::free(buffer_);
    buffer_ = nullptr;
    capacity_ = 0;
    head_ = 0;
}

void memory_buffer_simple::make_room(size_t n) {
    if (n > std::numeric_limits<size_t>::max() / 2 - size_)
        throw std::bad_alloc();
    const size_t needed = size_ + n;
    // Moving the bytes to the front costs no more than the takes that freed
    // the room before them.
    if (needed <= capacity_ && head_ >= size_) {
        std::memmove(buffer_, buffer_ + head_, size_);
        head_ = 0;
        return;
    }
    const size_t capacity = std::max(needed, capacity_ * 2);
    uint8_t* grown = static_cast<uint8_t*>(std::malloc(capacity));
    if (!grown)
        throw std::bad_alloc();
    if (size_)
        std::memcpy(grown, buffer_ + head_, size_);
    std::free(buffer_);
    buffer_ = grown;
    capacity_ = capacity;
    head_ = 0;
}

void memory_buffer_simple::push(const uint8_t* data, size_t n) {
    if (n == 0)
        return;
    if (n > capacity_ - head_ - size_)
        make_room(n);
    std::memcpy(buffer_ + head_ + size_, data, n);
    size_ += n;
}

size_t memory_buffer_simple::take(uint8_t* out, size_t n) {
    const size_t part = std::min(n, size_);
    if (part)
        std::memcpy(out, buffer_ + head_, part);
    head_ += part;
    size_ -= part;
    if (size_ == 0) {
        head_ = 0;
        if (capacity_ > kKeptCapacity)
            release();
    }
    return part;
}

}  // namespace details
}  // namespace quillmark
