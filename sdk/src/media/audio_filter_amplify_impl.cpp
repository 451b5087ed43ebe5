/*
 * Runs the gain filter as three stages. Each pushed block is converted to packed float by the
 * input converter, and every waiting sample is then amplified in place. The result is pushed into
 * the output converter, which turns it back into the filter's format and holds it until popped.
 * Popping, counting and the output format all come from the output converter.
 */
#include "media/audio_filter_amplify_impl.h"

#include <cstring>

#include "media/audio_convert_utils.h"

namespace quillmark {
namespace media {

// The work format keeps rate, channels and layout and changes only the sample format to packed
// float. The input converter goes from the filter's format to it, and the output converter goes
// back.
audio_filter_amplify_impl::audio_filter_amplify_impl(const audio_format* format) {
    format_ = audio_format::create(format);
    work_format_ = audio_format::create(format_->get_sample_rate(), DT_SAMPLE_FMT_FLT, format_->get_channels_count(),
                                        format_->get_channel_layout());
    input_ = audio_convert_utils::create_resample_convert(work_format_.get(), format_.get());
    output_ = audio_convert_utils::create_resample_convert(format_.get(), work_format_.get());
}

audio_filter_amplify_impl::~audio_filter_amplify_impl() = default;

void audio_filter_amplify_impl::push_back(const audio_data* block) {
    input_->push_back(block);
    amplify_waiting();
}

void audio_filter_amplify_impl::push_back_raw(const uint8_t* data, size_t size) {
    input_->push_back_raw(data, size);
    amplify_waiting();
}

audio_data_ptr audio_filter_amplify_impl::pop_front(int n) { return output_->pop_front(n); }

audio_format_ptr audio_filter_amplify_impl::get_output_audio_format() const {
    return output_->get_output_audio_format();
}

int audio_filter_amplify_impl::get_samples_count() const { return output_->get_samples_count(); }

void audio_filter_amplify_impl::apply(media_settings* settings) {
    if (!settings)
        return;
    const double gain = settings->get_param<double>("gain");
    gain_ = gain;
}

// Takes every sample the input converter holds at once. Each frame is align bytes, one float per
// channel: stereo has align 8, so channel 1 of sample 3 starts at byte 3 × 8 + 4 = 28.
void audio_filter_amplify_impl::amplify_waiting() {
    const int waiting = input_->get_samples_count();
    if (waiting <= 0)
        return;
    audio_data_ptr block = input_->pop_front(waiting);
    const int channels = block->get_channels_count();
    const int count = block->get_samples_count();
    const size_t align = static_cast<size_t>(block->get_sample_align());
    uint8_t* bytes = block->lock_data();
    for (int i = 0; i < count; ++i) {
        uint8_t* sample = bytes + static_cast<size_t>(i) * align;
        for (int c = 0; c < channels; ++c) {
            float value;
            // memcpy reads the float without depending on the buffer's alignment.
            std::memcpy(&value, sample + c * sizeof value, sizeof value);
            // Clamped before narrowing, so that a large gain never takes a
            // double out of float's range; a NaN fails both tests and stays.
            const double amplified = static_cast<double>(value) * gain_;
            // Example: 0.6 at gain 2.0 gives 1.2 and is stored as 1.0.
            if (amplified > 1.0)
                value = 1.0f;
            else if (amplified < -1.0)
                value = -1.0f;
            else
                value = static_cast<float>(amplified);
            std::memcpy(sample + c * sizeof value, &value, sizeof value);
        }
    }
    block->unlock_data();
    output_->push_back(block.get());
}

}  // namespace media
}  // namespace quillmark
