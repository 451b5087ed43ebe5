#pragma once
// The packed FIFO: interleaved samples in one byte queue.

#include <cstdint>

#include "media/audio_buffer.h"
#include "media/memory_buffer_simple.h"

namespace quillmark {
namespace media {

class audio_buffer_same_format_impl : public audio_buffer::Impl {
public:
    // Throws errors::invalid_pointer for a null format.
    explicit audio_buffer_same_format_impl(const audio_format* format);
    ~audio_buffer_same_format_impl() override;

    // Throws audio_buffer::invalid_format for a block of other channels,
    // sample format or layout; the rate is not compared. A null block is
    // ignored.
    void push_back(const audio_data* block) override;
    audio_data_ptr pop_front(int n) override;
    int pop_front_into(uint8_t* const* planes, int n) override;
    // The bytes are taken as they are; a partial sample waits for the rest.
    void push_back_raw(const uint8_t* data, size_t size) override;
    audio_format_ptr get_output_audio_format() const override { return format_; }
    int get_samples_count() const override;

    bool check_format(const audio_data* block) const;

private:
    quillmark::details::memory_buffer_simple bytes_;
    audio_format_ptr format_;
};

}  // namespace media
}  // namespace quillmark
