/*
 * Builds a converter for a pair of formats. Equal formats get a plain FIFO wrapped in
 * audio_convert; unequal ones get an FFmpeg resampler.
 */
#include "media/audio_convert_utils.h"

#include <memory>

#include <boost/make_shared.hpp>

#include "ffmpeg/ff_swresample.h"
#include "media/audio_buffer_same_format.h"

namespace quillmark {
namespace media {
namespace audio_convert_utils {

namespace {
// All six fields must match, so any difference in rate, layout or alignment leads to the
// resampler.
bool same_format(const audio_format* a, const audio_format* b) {
    return a->get_bits_per_sample() == b->get_bits_per_sample() &&
           a->get_channels_count() == b->get_channels_count() &&
           a->get_channel_layout() == b->get_channel_layout() &&
           a->get_sample_align() == b->get_sample_align() &&
           a->get_sample_format() == b->get_sample_format() && a->get_sample_rate() == b->get_sample_rate();
}
}  // namespace

audio_convert_ptr create_resample_convert(const audio_format* out, const audio_format* in) {
    if (!out || !in)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    if (same_format(out, in)) {
        // The unique_ptr frees the Impl if make_shared throws. It is released only after
        // audio_convert has taken ownership.
        std::unique_ptr<audio_buffer::Impl> fifo(audio_buffer_same_format::get_buffer_impl(out));
        audio_convert_ptr convert = boost::make_shared<audio_convert>(fifo.get());
        fifo.release();
        return convert;
    }
    // Note the order: ff_swresample receives the input format first, while this function takes the
    // output first.
    return boost::make_shared<ff_swresample>(in, out);
}

}  // namespace audio_convert_utils
}  // namespace media
}  // namespace quillmark
