/*
 * Wraps FFmpeg codec contexts in shared pointers released by ffcompat::free_codec_context, opens a
 * decoder on such a context by codec id, and finds a codec's short and long names by walking
 * FFmpeg's codec registry. Failed lookups and opens throw decoder::create_error naming the FFmpeg
 * call, and a failed open also carries FFmpeg's error code.
 */
#include "ffmpeg/ff_codec.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "ffmpeg/ff_compat.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "media/decoder.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

namespace {
InitializeFFMPEG initializeFFMPEGForCodec;
}  // namespace

AVCodecContextPtr dt_create_codec_context() {
    // A null codec gives a context with generic defaults, to be filled from the stream's
    // parameters before dt_open_ff_decoder.
    AVCodecContext* context = avcodec_alloc_context3(nullptr);
    if (!context)
        BOOST_THROW_EXCEPTION(errors::bad_alloc());
    return dt_create_codec_context(context);
}

AVCodecContextPtr dt_create_codec_context(AVCodecContext* context) {
    return AVCodecContextPtr(context, &ffcompat::free_codec_context);
}

void dt_open_ff_decoder(AVCodecContext* context, dt_codec_id_t codec_id) {
    if (!context)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    // dt_codec_id_t values are asserted equal to AVCodecID values, so the cast keeps the codec.
    const AVCodec* codec = avcodec_find_decoder(static_cast<AVCodecID>(codec_id));
    if (!codec)
        BOOST_THROW_EXCEPTION(decoder::create_error() << boost::errinfo_api_function("avcodec_find_decoder"));
    const int result = avcodec_open2(context, codec, nullptr);
    // FFmpeg errors are negative, so the negation stores a positive code.
    if (result < 0)
        BOOST_THROW_EXCEPTION(decoder::create_error()
                              << boost::errinfo_errno(-result) << boost::errinfo_api_function("avcodec_open"));
}

bool get_ff_codec_name_by_id(dt_codec_id_t codec_id, std::string& name, std::string& long_name) {
    void* state = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&state)) {
        if (codec->id != static_cast<AVCodecID>(codec_id))
            continue;
        name = codec->name ? codec->name : "";
        long_name = codec->long_name ? codec->long_name : "";
        return true;
    }
    return false;
}

}  // namespace media
}  // namespace quillmark
