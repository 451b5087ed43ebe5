#pragma once
// A FIFO that keeps samples in one format: a planar FIFO for planar formats,
// a packed one for the rest.

#include "media/audio_buffer.h"

namespace quillmark {
namespace media {

class audio_buffer_same_format : public audio_buffer {
public:
    // Throws errors::invalid_pointer for a null format.
    explicit audio_buffer_same_format(const audio_format* format);
    ~audio_buffer_same_format() override;

    // The FIFO Impl for `format`: planar or packed. Throws
    // errors::invalid_pointer for a null format.
    static audio_buffer::Impl* get_buffer_impl(const audio_format* format);
};

}  // namespace media
}  // namespace quillmark
