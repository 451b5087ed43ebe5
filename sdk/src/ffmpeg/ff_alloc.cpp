/*
 * Allocates av_malloc buffers followed by zeroed padding, optionally filled from a source, and
 * frees them through av_freep.
 */
#include "ffmpeg/ff_alloc.h"

#include <cstring>

extern "C" {
#include <libavutil/mem.h>
}

#include "ffmpeg/initialize_ffmpeg.h"
#include "media/errors.h"

namespace quillmark {

namespace {
InitializeFFMPEG initializeFFMPEGForAlloc;
}  // namespace

void ff_alloc(uint8_t** out, size_t size, size_t padding) {
    if (!out)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    *out = nullptr;
    *out = static_cast<uint8_t*>(av_malloc(size + padding));
    if (!*out)
        BOOST_THROW_EXCEPTION(errors::bad_alloc());
    // Only the padding is zeroed; the first `size` bytes are left as av_malloc returned them. For
    // size 10 and padding 64, 74 bytes are allocated and bytes 10 to 73 are zero.
    if (padding != 0)
        std::memset(*out + size, 0, padding);
}

void ff_alloc_and_copy(uint8_t** out, const uint8_t* source, size_t size, size_t padding) {
    if (!out)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    *out = nullptr;
    if (!source || size == 0)
        return;
    ff_alloc(out, size, padding);
    std::memcpy(*out, source, size);
}

void ff_free(uint8_t** buffer) {
    if (buffer)
        av_freep(buffer);
}

}  // namespace quillmark
