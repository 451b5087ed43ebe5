#pragma once
// Converts each pushed block at once; the converted samples wait in an output
// FIFO. A null push drains what libswresample holds back.

#include <cstddef>
#include <cstdint>

#include "ffmpeg/ff_swresample.h"
#include "media/audio_buffer.h"
#include "media/fixed_memory_buffer.h"

namespace quillmark {
namespace media {

class ff_swresample_impl : public audio_buffer::Impl {
public:
    ff_swresample_impl(const audio_format* in, const audio_format* out);
    ~ff_swresample_impl() override;

    // A block must be in the input format (its byte size must hold whole
    // samples of it); null flushes.
    void push_back(const audio_data* block) override;
    audio_data_ptr pop_front(int n) override;
    int pop_front_into(uint8_t* const* planes, int n) override;
    // Taken as already converted: appended to the output untouched.
    void push_back_raw(const uint8_t* data, size_t size) override;
    audio_format_ptr get_output_audio_format() const override;
    int get_samples_count() const override;

private:
    // Converts `count` samples per channel at `input` (planes or one packed
    // buffer) and appends the result; returns the samples produced.
    int convert(const uint8_t* const* input, int count);

    SwrContextPtr context_;
    audio_buffer_ptr output_;
    utils::fixed_memory_buffer scratch_;
    audio_format_ptr in_format_;
    audio_format_ptr out_format_;
};

}  // namespace media
}  // namespace quillmark
