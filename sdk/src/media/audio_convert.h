#pragma once
// A converter: an audio_buffer whose pushed blocks come out in another format
// (rate, sample format, channels, layout). Made by
// audio_convert_utils::create_resample_convert.

#include "media/audio_buffer.h"

namespace quillmark {
namespace media {

class audio_convert;
typedef boost::shared_ptr<audio_convert> audio_convert_ptr;

class audio_convert : public audio_buffer {
public:
    // Takes ownership of `impl`.
    explicit audio_convert(audio_buffer::Impl* impl) : audio_buffer(impl) {}
    ~audio_convert() override;

    // Pushes the block and pops every sample waiting.
    audio_data_ptr convert(const audio_data* block);
    // Hands out what the converter still holds back (a resampler's delay)
    // into the output; nothing for a plain FIFO. Call it at the end of the
    // input, then pop as usual.
    void flush() { push_back(nullptr); }

protected:
    audio_convert() = default;
};

}  // namespace media
}  // namespace quillmark
