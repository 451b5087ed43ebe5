/*
 * Holds the factory that picks the decoder implementation from the codec base in a stream
 * description, plus the out-of-line destructor.
 */
#include "media/audio_decoder.h"

#include <boost/make_shared.hpp>

#include "ffmpeg/ff_audio_decoder.h"

namespace quillmark {
namespace media {

audio_decoder::~audio_decoder() = default;

audio_decoder_ptr audio_decoder::create(const audio_decoder_info* info) {
    if (!info)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    // Any codec base other than FFmpeg yields a null pointer rather than an exception.
    if (info->get_codec_base() != DT_CODEC_BASE_FFMPEG)
        return audio_decoder_ptr();
    return boost::make_shared<ff_audio_decoder>(info);
}

}  // namespace media
}  // namespace quillmark
