/*
 * Builds a video decoder from a stream description: an FFmpeg codec base gets an ff_video_decoder,
 * and any other base gets null.
 */
#include "media/video_decoder_creator.h"

#include <boost/make_shared.hpp>

#include "ffmpeg/ff_video_decoder.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

// Forwards null settings, which the decoder accepts unread.
video_decoder_ptr video_decoder_creator::create(const video_decoder_info* info) { return create(info, nullptr); }

video_decoder_ptr video_decoder_creator::create(const video_decoder_info* info, const additional_settings* settings) {
    if (!info)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    if (info->get_codec_base() != DT_CODEC_BASE_FFMPEG)
        return video_decoder_ptr();
    return boost::make_shared<ff_video_decoder>(info, settings);
}

}  // namespace media
}  // namespace quillmark
