#pragma once
// The planar FIFO: one byte queue per channel. Blocks go in and come out with
// their planes one after another.

#include <cstdint>

#include <boost/scoped_array.hpp>

#include "media/audio_buffer.h"
#include "media/memory_buffer_simple.h"

namespace quillmark {
namespace media {

class audio_buffer_planar_impl : public audio_buffer::Impl {
public:
    // Throws errors::invalid_pointer for a null format.
    explicit audio_buffer_planar_impl(const audio_format* format);
    ~audio_buffer_planar_impl() override;

    // Null is ignored. Only the byte size is checked: a block whose size is
    // not the planar size of its samples count, a block of 0 samples
    // included, throws errors::unexpected.
    void push_back(const audio_data* block) override;
    // A negative n takes every sample.
    audio_data_ptr pop_front(int n) override;
    int pop_front_into(uint8_t* const* planes, int n) override;
    void push_back_raw(const uint8_t* data, size_t size) override;
    audio_format_ptr get_output_audio_format() const override { return format_; }
    int get_samples_count() const override { return static_cast<int>(samples_); }

private:
    size_t bytes_per_sample() const;

    audio_format_ptr format_;
    uint64_t samples_;
    boost::scoped_array<quillmark::details::memory_buffer_simple> planes_;
};

}  // namespace media
}  // namespace quillmark
