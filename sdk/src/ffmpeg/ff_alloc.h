#pragma once
// Buffers FFmpeg may read past the end of: `padding` zero bytes follow the
// data. Allocated with av_malloc, so FFmpeg may take them over.

#include <cstddef>
#include <cstdint>

namespace quillmark {

// Sets *out to a buffer of size + padding bytes whose last `padding` bytes are
// zero. Throws errors::invalid_pointer for a null `out` and errors::bad_alloc
// when there is no memory (*out stays null).
void ff_alloc(uint8_t** out, size_t size, size_t padding);
// As ff_alloc, then copies `size` bytes from `source`. A null source or a size
// of 0 allocates nothing and leaves *out null.
void ff_alloc_and_copy(uint8_t** out, const uint8_t* source, size_t size, size_t padding);
// Frees a buffer from the two above and sets *buffer to null.
void ff_free(uint8_t** buffer);

}  // namespace quillmark
