#pragma once
// Allocators for byte buffers that packets take over. A writable packet keeps
// the allocator's two functions, so whatever it allocated it frees the same way.

#include <cstddef>
#include <cstdlib>
#include <new>

#include <boost/throw_exception.hpp>

namespace quillmark {
namespace Allocator {

// Raw buffers from the C heap.
struct DefaultBufferAllocator {
    static void* Alloc(std::size_t size) {
        void* buffer = std::malloc(size);
        if (!buffer && size != 0)
            BOOST_THROW_EXCEPTION(std::bad_alloc());
        return buffer;
    }
    static void Free(void* buffer) { std::free(buffer); }
};

// Arrays of T, in T-sized elements, from a buffer allocator.
template <class T, class BufferAllocator = DefaultBufferAllocator>
struct DefaultArrayAllocator {
    typedef T value_type;

    // Throws std::bad_alloc when there is no memory.
    static T* AllocBuffer(std::size_t size) { return static_cast<T*>(BufferAllocator::Alloc(size * sizeof(T))); }
    // Frees *buffer and sets it to null; a null buffer is left alone.
    static void FreeBuffer(T** buffer) {
        if (!buffer || !*buffer)
            return;
        BufferAllocator::Free(*buffer);
        *buffer = nullptr;
    }
};

}  // namespace Allocator
}  // namespace quillmark
