/*
 * Picks and installs the Impl for the FIFO's format. The base class owns the Impl that reset_impl
 * receives.
 */
#include "media/audio_buffer_same_format.h"

#include "media/audio_buffer_planar_impl.h"
#include "media/audio_buffer_same_format_impl.h"

namespace quillmark {
namespace media {

audio_buffer_same_format::audio_buffer_same_format(const audio_format* format) {
    reset_impl(get_buffer_impl(format));
}

audio_buffer_same_format::~audio_buffer_same_format() = default;

audio_buffer::Impl* audio_buffer_same_format::get_buffer_impl(const audio_format* format) {
    if (!format)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    // The sample format alone decides between the planar FIFO and the packed FIFO.
    if (audio_sample_format_planar(format->get_sample_format()))
        return new audio_buffer_planar_impl(format);
    return new audio_buffer_same_format_impl(format);
}

}  // namespace media
}  // namespace quillmark
