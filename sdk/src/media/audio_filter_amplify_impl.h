#pragma once
// The gain filter's work: samples enter through a converter to packed float,
// are amplified and clamped there, and leave through a converter back to the
// filter's format, whose FIFO holds them until they are popped.

#include <cstddef>
#include <cstdint>

#include "media/audio_convert.h"
#include "media/audio_filter.h"

namespace quillmark {
namespace media {

class audio_filter_amplify_impl : public audio_filter::Impl {
public:
    // Throws errors::invalid_pointer for a null format.
    explicit audio_filter_amplify_impl(const audio_format* format);
    ~audio_filter_amplify_impl() override;

    // A block in the filter's format.
    void push_back(const audio_data* block) override;
    audio_data_ptr pop_front(int n) override;
    // The bytes are taken as packed float samples, whatever the filter's format.
    void push_back_raw(const uint8_t* data, size_t size) override;
    audio_format_ptr get_output_audio_format() const override;
    int get_samples_count() const override;
    // Reads "gain"; throws boost::bad_lexical_cast, keeping the gain it had,
    // when the parameter is absent, empty or not a number. Null changes nothing.
    void apply(media_settings* settings) override;

private:
    void amplify_waiting();

    audio_convert_ptr input_;
    audio_convert_ptr output_;
    audio_format_ptr format_;
    audio_format_ptr work_format_;
    double gain_ = 1.0;
};

}  // namespace media
}  // namespace quillmark
