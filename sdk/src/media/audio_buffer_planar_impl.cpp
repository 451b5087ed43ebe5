/*
 * Implements the planar FIFO. push_back splits each block's consecutive planes into one byte queue
 * per channel, and samples_ counts samples per channel. The pop methods take the same number of
 * bytes from each queue, either into a new adopted block or into the caller's planes.
 */
#include "media/audio_buffer_planar_impl.h"

#include <algorithm>
#include <memory>

#include <boost/make_shared.hpp>

#include "media/audio_data_common.h"

namespace quillmark {
namespace media {

// The format is copied, so the caller's format need not outlive the FIFO.
audio_buffer_planar_impl::audio_buffer_planar_impl(const audio_format* format) : samples_(0) {
    if (!format)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    format_ = format->clone();
    // There is one queue per channel. A negative channel count gives no queues.
    planes_.reset(new quillmark::details::memory_buffer_simple[std::max(format_->get_channels_count(), 0)]);
}

audio_buffer_planar_impl::~audio_buffer_planar_impl() = default;

size_t audio_buffer_planar_impl::bytes_per_sample() const {
    return static_cast<size_t>(audio_sample_format_bytes(format_->get_sample_format()));
}

void audio_buffer_planar_impl::push_back(const audio_data* block) {
    if (!block)
        return;
    const int n = block->get_samples_count();
    const int channels = format_->get_channels_count();
    // Bytes per plane. For example, 100 stereo float samples give a line of 400 and a required raw
    // size of 800.
    const size_t line = static_cast<size_t>(std::max(n, 0)) * bytes_per_sample();
    // Like av_samples_get_buffer_size, no size exists for 0 samples.
    if (n <= 0 || channels <= 0 || static_cast<int64_t>(line) * channels != block->get_raw_size())
        BOOST_THROW_EXCEPTION(errors::unexpected());
    const uint8_t* raw = block->get_raw_data();
    for (int c = 0; c < channels; ++c)
        planes_[c].push(raw + c * line, line);
    // samples_ counts per channel, and is raised only after every plane has been pushed.
    samples_ += static_cast<uint64_t>(n);
}

audio_data_ptr audio_buffer_planar_impl::pop_front(int n) {
    // A negative n, cast through int64 to uint64, becomes very large. So n = -1 takes every
    // waiting sample.
    const uint64_t k = std::min(samples_, static_cast<uint64_t>(static_cast<int64_t>(n)));
    // When nothing is taken, an empty block of the same format is returned, so the result is never
    // null.
    if (k == 0)
        return boost::make_shared<audio_data_common>(format_.get(), nullptr, 0, audio_data_common::borrow);
    const int channels = format_->get_channels_count();
    const size_t line = static_cast<size_t>(k) * bytes_per_sample();
    const size_t total = line * static_cast<size_t>(channels);
    // The unique_ptr frees the buffer if building the block throws. The buffer is released only
    // once the block has adopted it.
    std::unique_ptr<uint8_t[]> buffer(audio_data_common::alloc_buffer(total));
    for (int c = 0; c < channels; ++c)
        planes_[c].take(buffer.get() + c * line, line);
    samples_ -= k;
    audio_data_ptr block =
        boost::make_shared<audio_data_common>(format_.get(), buffer.get(), total, audio_data_common::adopt);
    buffer.release();
    return block;
}

int audio_buffer_planar_impl::pop_front_into(uint8_t* const* planes, int n) {
    // Here a negative n is clamped to 0, unlike pop_front.
    const uint64_t k = std::min(samples_, static_cast<uint64_t>(std::max(n, 0)));
    const size_t line = static_cast<size_t>(k) * bytes_per_sample();
    for (int c = 0; c < format_->get_channels_count(); ++c)
        planes_[c].take(planes[c], line);
    samples_ -= k;
    return static_cast<int>(k);
}

void audio_buffer_planar_impl::push_back_raw(const uint8_t* data, size_t size) {
    if (!data || size == 0)
        return;
    // push_back copies the planes, so the block may borrow the bytes.
    audio_data_common block(format_.get(), const_cast<uint8_t*>(data), size, audio_data_common::borrow);
    push_back(&block);
}

}  // namespace media
}  // namespace quillmark
