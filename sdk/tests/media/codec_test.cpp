/*
 * Checks the ffmpeg codec helpers: finding a codec's names by id, wrapping a codec context in an
 * owning pointer, opening a decoder on it, and the errors that opening raises. Name lookups are
 * checked against what libavcodec itself registers. Each context comes from
 * dt_create_codec_context and is freed by its AVCodecContextPtr. A failed open throws
 * decoder::create_error, carrying boost error info that names the failing call and, when the open
 * itself fails, ffmpeg's error code.
 */
#include <cerrno>
#include <string>

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include "ffmpeg/ff_codec.h"
#include "ffmpeg/ff_decoder_info.h"
#include "ffmpeg_oracle.h"
#include "media/decoder.h"

using namespace quillmark;
using namespace quillmark::media;
using qmtest::fixture;
using qmtest::oracle::input_file;

namespace {

// Whichever codec of the id comes first, encoder or decoder, its two names belong together.
TEST(FfCodec, NamesAreThoseOfARegisteredCodecOfTheId) {
    // Each id is cast straight to AVCodecID, so the loop relies on the two enumerations sharing
    // their values.
    for (dt_codec_id_t id : {DT_CODEC_ID_AAC, DT_CODEC_ID_MP3, DT_CODEC_ID_VORBIS, DT_CODEC_ID_H264,
                             DT_CODEC_ID_PCM_S16LE, DT_CODEC_ID_MJPEG}) {
        SCOPED_TRACE(avcodec_get_name(static_cast<AVCodecID>(id)));
        std::string name, long_name;
        ASSERT_TRUE(get_ff_codec_name_by_id(id, name, long_name));
        const AVCodec* codec = avcodec_find_decoder_by_name(name.c_str());
        // The name may belong to an encoder: a missing decoder, or one of another id, sends the
        // search to the encoders.
        if (!codec || codec->id != static_cast<AVCodecID>(id))
            codec = avcodec_find_encoder_by_name(name.c_str());
        ASSERT_NE(codec, nullptr) << name;
        EXPECT_EQ(codec->id, static_cast<AVCodecID>(id));
        EXPECT_EQ(long_name, codec->long_name);
    }
    // Where encoder and decoder share one name the answer is fixed.
    std::string name, long_name;
    ASSERT_TRUE(get_ff_codec_name_by_id(DT_CODEC_ID_FLAC, name, long_name));
    EXPECT_EQ(name, "flac");
    EXPECT_EQ(long_name, "FLAC (Free Lossless Audio Codec)");
}

TEST(FfCodec, NamesOfAnIdNoCodecHasAreNotFound) {
    // 0 is AV_CODEC_ID_NONE, 999999 lies beyond every codec, and -5 is negative; none has a codec.
    for (int id : {0, 999999, -5}) {
        // These start values show that a failed lookup leaves both outputs as they were.
        std::string name = "kept", long_name = "kept too";
        EXPECT_FALSE(get_ff_codec_name_by_id(static_cast<dt_codec_id_t>(id), name, long_name));
        EXPECT_EQ(name, "kept");
        EXPECT_EQ(long_name, "kept too");
    }
}

TEST(FfCodec, OpensTheDecoderOfAStream) {
    input_file input(fixture("h264_aac.mp4"));
    for (int i = 0; i < input.streams(); ++i) {
        // Each stream gets a fresh context, filled from its parameters before the decoder of the
        // same id is opened on it.
        AVCodecContextPtr context = dt_create_codec_context();
        ASSERT_GE(avcodec_parameters_to_context(context.get(), input.parameters(i)), 0);
        dt_open_ff_decoder(context.get(), static_cast<dt_codec_id_t>(input.parameters(i)->codec_id));
        EXPECT_TRUE(avcodec_is_open(context.get()));
        EXPECT_EQ(context->codec->id, input.parameters(i)->codec_id);
    }
}

TEST(FfCodec, AMissingDecoderFailsBeforeTheContextIsTouched) {
    for (int id : {0, 999999}) {
        AVCodecContextPtr context = dt_create_codec_context();
        try {
            // The lookup fails, so the error names avcodec_find_decoder, and the context is never
            // handed to avcodec_open.
            dt_open_ff_decoder(context.get(), static_cast<dt_codec_id_t>(id));
            FAIL() << "no error for codec id " << id;
        } catch (const decoder::create_error& e) {
            const char* const* call = boost::get_error_info<boost::errinfo_api_function>(e);
            ASSERT_NE(call, nullptr);
            EXPECT_STREQ(*call, "avcodec_find_decoder");
            EXPECT_STREQ(e.what(), "quillmark sdk error");
        }
        // No codec is attached and the context stays unopened, so it can still be used or freed as
        // before.
        EXPECT_EQ(context->codec, nullptr);
        EXPECT_FALSE(avcodec_is_open(context.get()));
    }
}

TEST(FfCodec, AFailedOpenCarriesFfmpegsCode) {
    // An audio context refuses a video decoder.
    AVCodecContextPtr context = dt_create_codec_context();
    // An audio context refuses a video decoder, so avcodec_open fails; the error info holds the
    // plain EINVAL value.
    context->codec_type = AVMEDIA_TYPE_AUDIO;
    try {
        dt_open_ff_decoder(context.get(), DT_CODEC_ID_H264);
        FAIL() << "no error";
    } catch (const decoder::create_error& e) {
        const int* code = boost::get_error_info<boost::errinfo_errno>(e);
        const char* const* call = boost::get_error_info<boost::errinfo_api_function>(e);
        ASSERT_NE(code, nullptr);
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(*code, EINVAL);
        EXPECT_STREQ(*call, "avcodec_open");
    }
    EXPECT_FALSE(avcodec_is_open(context.get()));
}

// The release must free everything a context owns, opened or not; a leak
// shows under the address sanitizer.
TEST(FfCodec, ReleaseFreesTheContextAndWhatItOwns) {
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "opened" : "never opened");
        // The context is allocated here and handed to the wrapper, which then owns it and frees it
        // on release.
        AVCodecContextPtr context = dt_create_codec_context(avcodec_alloc_context3(nullptr));
        context->codec_type = AVMEDIA_TYPE_AUDIO;
        context->sample_rate = 44100;
        context->sample_fmt = AV_SAMPLE_FMT_S16;
        // A custom-order layout owns a map of its own.
        av_channel_layout_uninit(&context->ch_layout);
        context->ch_layout.order = AV_CHANNEL_ORDER_CUSTOM;
        context->ch_layout.nb_channels = 2;
        // The map comes from av_calloc, so freeing the context's layout can take it with the rest.
        context->ch_layout.u.map = static_cast<AVChannelCustom*>(av_calloc(2, sizeof(AVChannelCustom)));
        context->ch_layout.u.map[0].id = AV_CHAN_FRONT_LEFT;
        context->ch_layout.u.map[1].id = AV_CHAN_FRONT_RIGHT;
        // Extradata needs AV_INPUT_BUFFER_PADDING_SIZE zeroed bytes beyond its stated size.
        context->extradata = static_cast<uint8_t*>(av_mallocz(16 + AV_INPUT_BUFFER_PADDING_SIZE));
        context->extradata_size = 16;
        context->intra_matrix = static_cast<uint16_t*>(av_mallocz(128));
        context->inter_matrix = static_cast<uint16_t*>(av_mallocz(128));
        // Closing an unopened context leaves this behind; only freeing the context takes it.
        context->subtitle_header = static_cast<uint8_t*>(av_mallocz(32));
        context->subtitle_header_size = 32;
        if (open) {
            // The sample rate, format and layout set above suit PCM_S16LE, so this open succeeds.
            dt_open_ff_decoder(context.get(), DT_CODEC_ID_PCM_S16LE);
            EXPECT_TRUE(avcodec_is_open(context.get()));
            // The description of an opened context shows what it decodes to.
            auto info = ff_audio_decoder_info::create(context.get());
            EXPECT_EQ(info->get_channels_count(), 2);
            EXPECT_EQ(info->get_sample_format(), DT_SAMPLE_FMT_S16);
            EXPECT_EQ(info->get_channel_layout(), 0u);  // a custom order has no mask
        }
        // The release goes through the pointer's deleter; anything it fails to free shows as a
        // leak here.
        context.reset();
    }
}

TEST(FfCodec, AnEmptyContextPointerIsReleasedQuietly) {
    // A null context gives an empty pointer, whose release must do nothing.
    AVCodecContextPtr context = dt_create_codec_context(nullptr);
    EXPECT_FALSE(context);
}

}  // namespace
