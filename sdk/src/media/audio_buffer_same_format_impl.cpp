/*
 * Implements the packed FIFO. Interleaved bytes pile up in one queue, and sample counts come from
 * dividing the queued bytes by the format's sample align, so raw pushes may split a sample across
 * calls.
 */
#include "media/audio_buffer_same_format_impl.h"

#include <algorithm>
#include <memory>

#include <boost/make_shared.hpp>

#include "media/audio_data_common.h"

namespace quillmark {
namespace media {

namespace {
// Rebuilds the format from four fields (rate, sample format, channels, layout) through
// audio_format::create, so the FIFO keeps its own object.
audio_format_ptr copy_of(const audio_format* format) {
    if (!format)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    return audio_format::create(format->get_sample_rate(), format->get_sample_format(),
                                format->get_channels_count(), format->get_channel_layout());
}
}  // namespace

audio_buffer_same_format_impl::audio_buffer_same_format_impl(const audio_format* format)
    : format_(copy_of(format)) {}

audio_buffer_same_format_impl::~audio_buffer_same_format_impl() = default;

bool audio_buffer_same_format_impl::check_format(const audio_data* block) const {
    return block->get_channels_count() == format_->get_channels_count() &&
           block->get_sample_format() == format_->get_sample_format() &&
           block->get_channel_layout() == format_->get_channel_layout();
}

void audio_buffer_same_format_impl::push_back(const audio_data* block) {
    if (!block)
        return;
    if (!check_format(block))
        BOOST_THROW_EXCEPTION(audio_buffer::invalid_format());
    // A block with zero or negative size is accepted but adds no bytes.
    if (block->get_raw_size() > 0)
        bytes_.push(block->get_raw_data(), static_cast<size_t>(block->get_raw_size()));
}

audio_data_ptr audio_buffer_same_format_impl::pop_front(int n) {
    // Bytes wanted = n × sample align. For example, n = 256 in stereo 16-bit gives 256 × 4 = 1024
    // bytes. A negative n throws std::bad_alloc.
    const int64_t want = static_cast<int64_t>(n) * format_->get_sample_align();
    if (want < 0)
        throw std::bad_alloc();
    std::unique_ptr<uint8_t[]> buffer(audio_data_common::alloc_buffer(static_cast<size_t>(want)));
    // When fewer bytes are queued, only those are taken, and the block is sized by what was
    // copied.
    const size_t copied = bytes_.take(buffer.get(), static_cast<size_t>(want));
    audio_data_ptr block =
        boost::make_shared<audio_data_common>(format_.get(), buffer.get(), copied, audio_data_common::adopt);
    buffer.release();
    return block;
}

int audio_buffer_same_format_impl::pop_front_into(uint8_t* const* planes, int n) {
    const uint64_t align = static_cast<uint64_t>(format_->get_sample_align());
    // k is clamped to whole waiting samples. For example, n = 500 with 300 waiting gives 300.
    const int k = std::min(std::max(n, 0), get_samples_count());
    if (k == 0)
        return 0;
    // Whole samples only: a partial one stays for the rest of its bytes.
    bytes_.take(planes[0], static_cast<size_t>(static_cast<uint64_t>(k) * align));
    return k;
}

void audio_buffer_same_format_impl::push_back_raw(const uint8_t* data, size_t size) {
    if (data && size)
        bytes_.push(data, size);
}

int audio_buffer_same_format_impl::get_samples_count() const {
    const uint64_t align = static_cast<uint64_t>(format_->get_sample_align());
    // Partial samples are not counted: 10 bytes at align 4 give 2. An align of 0 gives 0.
    return align ? static_cast<int>(bytes_.size() / align) : 0;
}

}  // namespace media
}  // namespace quillmark
