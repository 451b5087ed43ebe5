#pragma once
// The byte queue under the sample FIFOs: each push is copied into a chunk of
// its own, and taking copies from the oldest chunks forward.

#include <cstddef>
#include <cstdint>
#include <list>

namespace quillmark {
namespace details {

class memory_buffer_simple {
public:
    memory_buffer_simple() = default;
    memory_buffer_simple(const memory_buffer_simple&) = delete;
    memory_buffer_simple& operator=(const memory_buffer_simple&) = delete;
    ~memory_buffer_simple();

    // Copies n bytes into a new chunk; nothing for n = 0. Throws std::bad_alloc.
    void push(const uint8_t* data, size_t n);
    // Copies up to n bytes into `out` and drops them from the queue; returns
    // how many were copied.
    size_t take(uint8_t* out, size_t n);
    size_t size() const { return size_; }

private:
    struct chunk {
        uint8_t* base;        // the malloc block
        const uint8_t* read;  // first byte not yet taken
        size_t remaining;
    };

    size_t size_ = 0;
    std::list<chunk> chunks_;
};

}  // namespace details
}  // namespace quillmark
