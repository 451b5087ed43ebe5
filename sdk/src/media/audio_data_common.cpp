/*
 * Implements the concrete sample block. The constructors fill an audio_data_common_impl in steps
 * (properties first, then the buffer) and hand it to the base only when complete. The impl tracks
 * ownership of its buffer and recomputes the sample count from raw size and sample align after
 * every change.
 */
#include "media/audio_data_common.h"

#include <cstring>
#include <memory>

#include "media/audio_format.h"
#include "media/decoder_info.h"

namespace quillmark {
namespace media {

// The default impl has no buffer and sample format NONE.
audio_data_common::audio_data_common() { reset_impl(new audio_data_common_impl()); }

audio_data_common::audio_data_common(const audio_format* format, uint8_t* data, size_t size, OwnBuffer own) {
    if (!format)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    // Held in a unique_ptr so the impl is freed if set_properties throws.
    std::unique_ptr<audio_data_common_impl> impl(new audio_data_common_impl());
    impl->set_properties(format->get_sample_rate(), format->get_channels_count(), format->get_sample_format(),
                         static_cast<uint64_t>(format->get_sample_align()), format->get_channel_layout());
    impl->set_buffer(data, size, own);
    reset_impl(impl.release());
}

// Describes the format only; no buffer is set.
audio_data_common::audio_data_common(const audio_decoder_info* info) {
    if (!info)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    std::unique_ptr<audio_data_common_impl> impl(new audio_data_common_impl());
    impl->set_properties(info->get_sample_rate(), info->get_channels_count(), info->get_sample_format(),
                         static_cast<uint64_t>(info->get_sample_align()),
                         static_cast<int64_t>(info->get_channel_layout()));
    reset_impl(impl.release());
}

audio_data_common::~audio_data_common() = default;

// adopt frees with delete[], so adopted buffers must come from alloc_buffer.
uint8_t* audio_data_common::alloc_buffer(size_t n) { return new uint8_t[n]; }

void audio_data_common::free_buffer(uint8_t* buffer) { delete[] buffer; }

audio_data_common_impl::audio_data_common_impl()
    : data_(nullptr),
      capacity_(0),
      raw_size_(0),
      owns_buffer_(false),
      samples_count_(0),
      sample_format_(DT_SAMPLE_FMT_NONE),
      channel_layout_(0),
      channels_count_(0),
      bits_per_sample_(0),
      sample_rate_(0),
      sample_align_(0) {}

audio_data_common_impl::~audio_data_common_impl() { release_buffer(); }

void audio_data_common_impl::set_properties(int sample_rate, int channels, dt_sample_format_t format,
                                            uint64_t sample_align, int64_t layout) {
    // A block of a format outside the table could not be sized.
    if (!audio_sample_format_valid(format))
        BOOST_THROW_EXCEPTION(audio_format::invalid_format());
    sample_rate_ = sample_rate;
    channels_count_ = channels;
    sample_format_ = format;
    bits_per_sample_ = audio_sample_format_bits(format);
    sample_align_ = sample_align;
    channel_layout_ = layout;
    recount();
}

void audio_data_common_impl::set_buffer(uint8_t* data, size_t size, audio_data_common::OwnBuffer own) {
    switch (own) {
        // For borrow and adopt, the old buffer is released before the new pointer is stored.
        case audio_data_common::borrow:
        case audio_data_common::adopt:
            release_buffer();
            data_ = data;
            owns_buffer_ = own == audio_data_common::adopt;
            break;
        case audio_data_common::copy: {
            // Copies before releasing the old buffer, so the source may be the block's own current
            // buffer.
            uint8_t* copied = audio_data_common::alloc_buffer(size);
            if (data && size)
                std::memcpy(copied, data, size);
            release_buffer();
            data_ = copied;
            owns_buffer_ = true;
            break;
        }
        default:
            // An unknown mode installs nothing and counts the whole current capacity as data.
            raw_size_ = static_cast<int>(capacity_);
            recount();
            return;
    }
    capacity_ = size;
    raw_size_ = static_cast<int>(size);
    recount();
}

// Resize never shrinks. raw_size_ is left unchanged, so the sample count stays the same.
void audio_data_common_impl::resize(size_t n) {
    if (capacity_ >= n)
        return;
    uint8_t* grown = audio_data_common::alloc_buffer(n);
    if (data_ && raw_size_ > 0)
        std::memcpy(grown, data_, static_cast<size_t>(raw_size_));
    release_buffer();
    data_ = grown;
    capacity_ = n;
    owns_buffer_ = true;
}

// Only an owned buffer is freed. A borrowed one is just dropped.
void audio_data_common_impl::release_buffer() {
    if (owns_buffer_)
        audio_data_common::free_buffer(data_);
    data_ = nullptr;
    owns_buffer_ = false;
}

// For example, a raw size of 1024 with an align of 4 gives 256 samples.
void audio_data_common_impl::recount() {
    // A format without channels has no sample align, and so no samples.
    samples_count_ = sample_align_ ? static_cast<int>(static_cast<uint64_t>(raw_size_) / sample_align_) : 0;
}

}  // namespace media
}  // namespace quillmark
