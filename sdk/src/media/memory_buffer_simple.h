#pragma once
// The byte queue under the sample FIFOs: one buffer, taken from the front and
// filled at the back, so that a steady flow of pushes and takes allocates
// nothing once the buffer has grown to the flow's size.

#include <cstddef>
#include <cstdint>

namespace quillmark {
namespace details {

class memory_buffer_simple {
public:
    memory_buffer_simple() = default;
    memory_buffer_simple(const memory_buffer_simple&) = delete;
    memory_buffer_simple& operator=(const memory_buffer_simple&) = delete;
    ~memory_buffer_simple();

    // Copies n bytes to the back; nothing for n = 0. Throws std::bad_alloc,
    // leaving the queue as it was.
    void push(const uint8_t* data, size_t n);
    // Copies up to n bytes into `out` and drops them from the queue; returns
    // how many were copied.
    size_t take(uint8_t* out, size_t n);
    size_t size() const { return size_; }

private:
    // Makes room for n more bytes after the last one.
    void make_room(size_t n);
    void release();

    uint8_t* buffer_ = nullptr;  // the malloc block
    size_t capacity_ = 0;
    size_t head_ = 0;  // first byte not yet taken
    size_t size_ = 0;
};

}  // namespace details
}  // namespace quillmark
