#pragma once
// A grow-only byte buffer for scratch space that is reused call after call.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media/errors.h"

namespace quillmark {
namespace utils {

class fixed_memory_buffer {
public:
    fixed_memory_buffer() = default;
    fixed_memory_buffer(const fixed_memory_buffer&) = delete;
    fixed_memory_buffer& operator=(const fixed_memory_buffer&) = delete;
    ~fixed_memory_buffer() { std::free(data_); }

    // At least `size` bytes, whose earlier contents are kept up to the old
    // capacity. Never shrinks. Throws errors::bad_alloc; the buffer is then
    // unchanged.
    uint8_t* get_buffer(size_t size) {
        if (size > capacity_) {
            void* grown = std::realloc(data_, size);
            if (!grown)
                BOOST_THROW_EXCEPTION(errors::bad_alloc());
            data_ = static_cast<uint8_t*>(grown);
            capacity_ = size;
        }
        size_ = size;
        return data_;
    }

    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }

private:
    uint8_t* data_ = nullptr;
    size_t capacity_ = 0;
    size_t size_ = 0;
};

}  // namespace utils
}  // namespace quillmark
