/*
 * Provides audio_data's owning destructor and reset_impl, plus a default get_data_at that finds
 * one sample value from the raw buffer, the format's layout and the sample count.
 */
#include "media/audio_data.h"

#include <cstddef>

#include "media/audio_format.h"

namespace quillmark {
namespace media {

// Planar example: 2 channels, 16-bit, 100 samples; channel 1, sample 3 is at (100 + 3) × 2 = 206.
// Packed example: align 4, so it is at 3 × 4 + 1 × 2 = 14.
const uint8_t* audio_data::Impl::get_data_at(int channel, int sample) const {
    const uint8_t* raw = get_raw_data();
    // A block without a buffer has no sample address.
    if (!raw)
        return nullptr;
    const std::ptrdiff_t bytes = get_bits_per_sample() / 8;
    if (audio_sample_format_planar(get_sample_format()))
        return raw + (static_cast<std::ptrdiff_t>(channel) * get_samples_count() + sample) * bytes;
    return raw + static_cast<std::ptrdiff_t>(sample) * get_sample_align() + channel * bytes;
}

audio_data::~audio_data() {
    delete impl_;
    impl_ = nullptr;
}

void audio_data::reset_impl(Impl* impl) {
    delete impl_;
    impl_ = impl;
}

}  // namespace media
}  // namespace quillmark
