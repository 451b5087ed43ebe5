/*
 * Checks that the FFmpeg-backed decoder descriptions copy every value they report out of FFmpeg's
 * structures. The parameterised test opens each fixture and builds one description per stream from
 * its AVCodecParameters. It then closes the input and compares every field with what ffprobe
 * reports for that stream index. The remaining tests fill AVCodecContexts by hand and free them
 * before reading the description back. They also cover wide rates cut to 32 bits, the channel
 * layout as a mask, media types other than audio and video, null sources, and the plain
 * audio_decoder_info factory with its fixed defaults.
 */
#include <cstring>
#include <string>
#include <vector>

#include <boost/pointer_cast.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
}

#include "ffmpeg/ff_decoder_info.h"
#include "ffmpeg_oracle.h"
#include "media/decoder_info.h"
#include "media/errors.h"

using namespace quillmark;
using namespace quillmark::media;
using qmtest::fixture;
using qmtest::oracle::input_file;
using qmtest::probe_stream;

namespace {

// A missing key or ffprobe's "N/A" counts as 0. Base 0 lets std::stoll read hex fields such as
// codec_tag ("0x0000" gives 0) as well as decimal ones.
long long number(const std::map<std::string, std::string>& fields, const std::string& key) {
    const auto found = fields.find(key);
    if (found == fields.end() || found->second == "N/A")
        return 0;
    return std::stoll(found->second, nullptr, 0);
}

// Turns ffprobe's layout name into an FFmpeg channel mask; for example, "stereo" gives
// AV_CH_LAYOUT_STEREO. "unknown", a name FFmpeg cannot parse, or a layout without native order
// give 0.
uint64_t layout_mask(const std::string& name) {
    AVChannelLayout layout = {};
    if (name == "unknown" || av_channel_layout_from_string(&layout, name.c_str()) < 0)
        return 0;
    // The u.mask field means something only for native order, so any other order reports 0.
    const uint64_t mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
    // Frees whatever av_channel_layout_from_string allocated, once the mask has been copied out.
    av_channel_layout_uninit(&layout);
    return mask;
}

// One stream's description, paired with a private copy of the stream's extradata.
struct snapshot {
    decoder_info_ptr info;
    std::vector<uint8_t> extradata;  // the stream's, kept to compare after the input is gone
};

class FfDecoderInfoFixtures : public testing::TestWithParam<const char*> {};

// Every stream of every fixture, against ffprobe; read after the input is
// closed, so nothing may point back into FFmpeg.
TEST_P(FfDecoderInfoFixtures, DescribesEachStreamAsFfprobeDoes) {
    // The inner scope below destroys input_file before any checks run, so a description that still
    // pointed into FFmpeg memory would be read after it was freed.
    const auto file = fixture(GetParam());
    std::vector<snapshot> streams;
    {
        input_file input(file);
        for (int i = 0; i < input.streams(); ++i) {
            const AVCodecParameters* parameters = input.parameters(i);
            snapshot s;
            s.info = create_ff_decoder_info(parameters);
            if (parameters->extradata) {
                s.extradata.assign(parameters->extradata, parameters->extradata + parameters->extradata_size);
                // The description must own its copy of the extradata rather than alias the
                // stream's buffer.
                EXPECT_NE(s.info->get_extradata(), parameters->extradata);
            }
            streams.push_back(s);
        }
    }
    // Without this, a fixture that yielded no streams would pass every check below vacuously.
    ASSERT_FALSE(streams.empty());

    for (size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE("stream " + std::to_string(i));
        // ffprobe numbers streams in the same order as input_file, so index i refers to the same
        // stream in both.
        const auto probed = probe_stream(file, static_cast<int>(i));
        const decoder_info& info = *streams[i].info;

        // The dt enums are cast straight to FFmpeg's, which assumes their numeric values are the
        // same.
        EXPECT_EQ(av_get_media_type_string(static_cast<AVMediaType>(info.get_codec_type())), probed.at("codec_type"));
        EXPECT_EQ(avcodec_get_name(static_cast<AVCodecID>(info.get_codec_id())), probed.at("codec_name"));
        EXPECT_EQ(info.get_codec_tag(), number(probed, "codec_tag"));
        EXPECT_EQ(info.get_bit_rate(), number(probed, "bit_rate"));
        // Descriptions built from FFmpeg sources always report an empty codec name and a codec
        // base of 0.
        EXPECT_EQ(info.get_codec_name(), "");
        EXPECT_EQ(info.get_codec_base(), 0);
        const char* profile = avcodec_profile_name(static_cast<AVCodecID>(info.get_codec_id()), info.get_profile());
        // ffprobe names a profile, or gives its number when it has no name.
        const std::string profile_text = profile ? profile
                                         : info.get_profile() == FF_PROFILE_UNKNOWN
                                             ? "unknown"
                                             : std::to_string(info.get_profile());
        // For example, a profile with no name and the value 5 must appear as "5".
        EXPECT_EQ(profile_text, probed.at("profile"));

        // A stream without extradata must report a null pointer, not an empty buffer.
        EXPECT_EQ(info.get_extradata_size(), number(probed, "extradata_size"));
        if (streams[i].extradata.empty()) {
            EXPECT_EQ(info.get_extradata(), nullptr);
        } else {
            ASSERT_NE(info.get_extradata(), nullptr);
            EXPECT_EQ(std::vector<uint8_t>(info.get_extradata(), info.get_extradata() + info.get_extradata_size()),
                      streams[i].extradata);
            // The 64 bytes after the data must be readable and zero, so the copy has to own a
            // zeroed tail of at least that length.
            const std::vector<uint8_t> padding(info.get_extradata() + info.get_extradata_size(),
                                               info.get_extradata() + info.get_extradata_size() + 64);
            EXPECT_EQ(padding, std::vector<uint8_t>(64, 0));
        }

        // Parameters have no time base or rate control; a fresh context's defaults stand in.
        EXPECT_EQ(info.get_time_base(), (dt_rational_t{0, 1}));
        // A freshly allocated context has zero rate control, and a description built from
        // parameters must report the same.
        EXPECT_EQ(info.get_rc_max_rate(), 0);
        EXPECT_EQ(info.get_rc_buffer_size(), 0);

        if (probed.at("codec_type") == "audio") {
            // An audio stream must come out as audio_decoder_info and never as video_decoder_info.
            auto audio = boost::dynamic_pointer_cast<audio_decoder_info>(streams[i].info);
            ASSERT_TRUE(audio);
            EXPECT_FALSE(boost::dynamic_pointer_cast<video_decoder_info>(streams[i].info));
            EXPECT_EQ(audio->get_sample_rate(), number(probed, "sample_rate"));
            EXPECT_EQ(audio->get_channels_count(), number(probed, "channels"));
            EXPECT_EQ(av_get_sample_fmt_name(static_cast<AVSampleFormat>(audio->get_sample_format())),
                      probed.at("sample_fmt"));
            // Compared as a mask; a layout ffprobe calls "unknown" must give 0.
            EXPECT_EQ(audio->get_channel_layout(), layout_mask(probed.at("channel_layout")));
            EXPECT_EQ(audio->get_bits_per_raw_sample(), number(probed, "bits_per_raw_sample"));
        } else {
            auto video = boost::dynamic_pointer_cast<video_decoder_info>(streams[i].info);
            ASSERT_TRUE(video);
            EXPECT_FALSE(boost::dynamic_pointer_cast<audio_decoder_info>(streams[i].info));
            EXPECT_EQ(video->get_width(), number(probed, "width"));
            EXPECT_EQ(video->get_height(), number(probed, "height"));
            EXPECT_EQ(av_get_pix_fmt_name(static_cast<AVPixelFormat>(video->get_pix_fmt())), probed.at("pix_fmt"));
            // The description gives only a flag, so any count above zero from ffprobe counts as
            // true.
            EXPECT_EQ(video->has_b_frames(), number(probed, "has_b_frames") > 0);
            EXPECT_EQ(video->get_level(), number(probed, "level"));
            const dt_rational_t sar = video->get_sample_aspect_ratio();
            // ffprobe guesses 1:1 where the stream leaves the ratio unknown (0/1).
            if (sar.num != 0) {
                // For example, a ratio of 16/15 must appear as "16:15".
                EXPECT_EQ(std::to_string(sar.num) + ":" + std::to_string(sar.den), probed.at("sample_aspect_ratio"));
            }
            // Parameters carry no quantisation matrices, and the reference count and ticks per
            // frame come from context defaults, which are 1.
            EXPECT_EQ(video->get_intra_matrix(), nullptr);
            EXPECT_EQ(video->get_inter_matrix(), nullptr);
            EXPECT_EQ(video->get_reference_frames(), 1);
            EXPECT_EQ(video->get_ticks_per_frame(), 1);
        }
    }
}

// The fixtures cover several containers and codecs, mono unsigned 8-bit, 96 kHz, 5.1 surround and
// a file with no audio.
INSTANTIATE_TEST_SUITE_P(Fixtures, FfDecoderInfoFixtures,
                         testing::Values("h264_aac.mp4", "tone.mp3", "vp8_vorbis.webm", "h264_vorbis.mkv",
                                         "tone_s16.wav", "tone_u8_mono.wav", "tone_96k.flac", "surround_51.m4a",
                                         "video_only.mp4"));

// avcodec_free_context takes a pointer to the pointer; it also frees the extradata and matrices
// the context holds, which is why the tests allocate them with av_malloc.
struct context_deleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
typedef std::unique_ptr<AVCodecContext, context_deleter> context_ptr;

// With no codec given, avcodec_alloc_context3 leaves every field at its generic default.
context_ptr new_context(AVMediaType type) {
    context_ptr context(avcodec_alloc_context3(nullptr));
    context->codec_type = type;
    return context;
}

uint16_t* new_matrix(uint16_t first) {
    // Allocated with av_malloc so the owning context can free it. Entries run first, first+1, and
    // so on, giving 100 to 163 when first is 100.
    uint16_t* matrix = static_cast<uint16_t*>(av_malloc(64 * sizeof(uint16_t)));
    for (int i = 0; i < 64; ++i)
        matrix[i] = static_cast<uint16_t>(first + i);
    return matrix;
}

TEST(FfDecoderInfo, VideoContextSnapshotOutlivesTheContext) {
    context_ptr context = new_context(AVMEDIA_TYPE_VIDEO);
    context->codec_id = AV_CODEC_ID_MPEG2VIDEO;
    context->width = 720;
    context->height = 576;
    context->pix_fmt = AV_PIX_FMT_YUV422P;
    context->time_base = AVRational{1, 25};
    context->sample_aspect_ratio = AVRational{16, 15};
    context->has_b_frames = 1;
    context->refs = 4;
    context->ticks_per_frame = 2;
    context->bit_rate = 5000000000LL;     // above 2^32: only the low 32 bits survive
    context->rc_max_rate = 3000000000LL;  // above 2^31: negative as a signed 32-bit value
    context->rc_buffer_size = 1835008;
    context->intra_matrix = new_matrix(100);
    static const uint8_t header[] = {0, 0, 1, 0xb3, 0x2d, 0x02};
    // The padding is zeroed, as FFmpeg expects after extradata, and only the six header bytes are
    // counted in the size.
    context->extradata = static_cast<uint8_t*>(av_mallocz(sizeof header + AV_INPUT_BUFFER_PADDING_SIZE));
    std::memcpy(context->extradata, header, sizeof header);
    context->extradata_size = sizeof header;

    decoder_info_ptr info = create_ff_decoder_info(context.get());
    // The context and everything it owns are freed here, so every value read below must come from
    // copies.
    context.reset();

    auto video = boost::dynamic_pointer_cast<video_decoder_info>(info);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->get_codec_type(), DT_MEDIA_TYPE_VIDEO);
    EXPECT_EQ(video->get_codec_id(), static_cast<dt_codec_id_t>(AV_CODEC_ID_MPEG2VIDEO));
    EXPECT_EQ(video->get_width(), 720);
    EXPECT_EQ(video->get_height(), 576);
    EXPECT_EQ(video->get_pix_fmt(), static_cast<dt_pixel_format_t>(AV_PIX_FMT_YUV422P));
    EXPECT_EQ(video->get_time_base(), (dt_rational_t{1, 25}));
    EXPECT_EQ(video->get_sample_aspect_ratio(), (dt_rational_t{16, 15}));
    EXPECT_TRUE(video->has_b_frames());
    EXPECT_EQ(video->get_reference_frames(), 4);
    EXPECT_EQ(video->get_ticks_per_frame(), 2);
    // 5,000,000,000 minus 2^32 (4,294,967,296) leaves 705,032,704.
    EXPECT_EQ(video->get_bit_rate(), 705032704);
    // 3,000,000,000 minus 2^32 gives -1,294,967,296, the signed 32-bit reading.
    EXPECT_EQ(video->get_rc_max_rate(), -1294967296);
    EXPECT_EQ(video->get_rc_buffer_size(), 1835008);

    ASSERT_NE(video->get_intra_matrix(), nullptr);
    // The matrix comes back as a generic pointer and holds the 64 uint16_t entries copied from the
    // context.
    const uint16_t* intra = reinterpret_cast<const uint16_t*>(video->get_intra_matrix());
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(intra[i], 100 + i);
    EXPECT_EQ(video->get_inter_matrix(), nullptr);

    ASSERT_EQ(video->get_extradata_size(), static_cast<int>(sizeof header));
    EXPECT_EQ(0, std::memcmp(video->get_extradata(), header, sizeof header));
}

TEST(FfDecoderInfo, AudioContextReportsItsChannelLayoutAsAMask) {
    context_ptr context = new_context(AVMEDIA_TYPE_AUDIO);
    context->codec_id = AV_CODEC_ID_AC3;
    context->sample_rate = 48000;
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->block_align = 1536;
    context->bits_per_coded_sample = 24;
    context->bits_per_raw_sample = 20;
    // The 5.1 mask has six bits set, which is where the channel count of 6 comes from.
    av_channel_layout_from_mask(&context->ch_layout, AV_CH_LAYOUT_5POINT1);

    auto audio = ff_audio_decoder_info::create(context.get());
    EXPECT_EQ(audio->get_codec_type(), DT_MEDIA_TYPE_AUDIO);
    EXPECT_EQ(audio->get_channels_count(), 6);
    EXPECT_EQ(audio->get_channel_layout(), static_cast<uint64_t>(AV_CH_LAYOUT_5POINT1));
    EXPECT_EQ(audio->get_sample_format(), DT_SAMPLE_FMT_FLTP);
    EXPECT_EQ(audio->get_sample_rate(), 48000);
    // The context's block_align is reported as the sample alignment.
    EXPECT_EQ(audio->get_sample_align(), 1536);
    EXPECT_EQ(audio->get_bits_per_coded_sample(), 24);
    EXPECT_EQ(audio->get_bits_per_raw_sample(), 20);
    EXPECT_EQ(audio->get_extradata(), nullptr);
    EXPECT_EQ(audio->get_extradata_size(), 0);
}

// Subtitles and data get a plain description that is neither audio nor video.
TEST(FfDecoderInfo, OtherMediaTypesGetAPlainDescription) {
    for (AVMediaType type : {AVMEDIA_TYPE_SUBTITLE, AVMEDIA_TYPE_DATA, AVMEDIA_TYPE_ATTACHMENT}) {
        SCOPED_TRACE(av_get_media_type_string(type));
        context_ptr context = new_context(type);
        AVCodecParameters* parameters = avcodec_parameters_alloc();
        avcodec_parameters_from_context(parameters, context.get());

        // The context and the parameters made from it must both give a plain description that
        // keeps the media type.
        for (decoder_info_ptr info : {create_ff_decoder_info(context.get()), create_ff_decoder_info(parameters)}) {
            EXPECT_EQ(info->get_codec_type(), type);
            EXPECT_FALSE(boost::dynamic_pointer_cast<audio_decoder_info>(info));
            EXPECT_FALSE(boost::dynamic_pointer_cast<video_decoder_info>(info));
        }
        // The parameters are freed by hand here; the context is freed by its unique_ptr.
        avcodec_parameters_free(&parameters);
    }
}

// The generic factory throws invalid_pointer, while each typed create throws invalid_argument for
// the same null source.
TEST(FfDecoderInfo, NullSourcesAreRefused) {
    const AVCodecContext* no_context = nullptr;
    const AVCodecParameters* no_parameters = nullptr;
    EXPECT_THROW(create_ff_decoder_info(no_context), errors::invalid_pointer);
    EXPECT_THROW(create_ff_decoder_info(no_parameters), errors::invalid_pointer);
    EXPECT_THROW(ff_audio_decoder_info::create(no_context), errors::invalid_argument);
    EXPECT_THROW(ff_audio_decoder_info::create(no_parameters), errors::invalid_argument);
    EXPECT_THROW(ff_video_decoder_info::create(no_context), errors::invalid_argument);
    EXPECT_THROW(ff_decoder_info::create(no_parameters), errors::invalid_argument);
}

// Whatever the codec, the plain factory reports S16 samples, a 0/1 time base, and zeros for bit
// rate, alignment and layout. It keeps its own copy of the extradata.
TEST(AudioDecoderInfo, PlainValuesReportS16AndNoTimeBaseWhateverTheCodec) {
    const uint8_t extradata[] = {0x12, 0x10, 0x56, 0xe5, 0x00};
    for (dt_codec_id_t codec : {DT_CODEC_ID_AAC, DT_CODEC_ID_MP3, DT_CODEC_ID_FLAC, DT_CODEC_ID_NELLYMOSER}) {
        SCOPED_TRACE(codec);
        audio_decoder_info_ptr info = audio_decoder_info::create(codec, 22050, 1, extradata, sizeof extradata);
        EXPECT_EQ(info->get_codec_id(), codec);
        EXPECT_EQ(info->get_codec_type(), DT_MEDIA_TYPE_AUDIO);
        EXPECT_EQ(info->get_codec_base(), 0);
        EXPECT_EQ(info->get_codec_name(), "");
        EXPECT_EQ(info->get_sample_rate(), 22050);
        EXPECT_EQ(info->get_channels_count(), 1);
        EXPECT_EQ(info->get_sample_format(), DT_SAMPLE_FMT_S16);
        EXPECT_EQ(info->get_time_base(), (dt_rational_t{0, 1}));
        EXPECT_EQ(info->get_bit_rate(), 0);
        EXPECT_EQ(info->get_sample_align(), 0);
        EXPECT_EQ(info->get_channel_layout(), 0u);
        ASSERT_EQ(info->get_extradata_size(), static_cast<int>(sizeof extradata));
        // The description must hold a copy, not the caller's array.
        EXPECT_NE(info->get_extradata(), extradata);
        EXPECT_EQ(0, std::memcmp(info->get_extradata(), extradata, sizeof extradata));
    }
}

TEST(AudioDecoderInfo, WithoutExtradataTheExtradataIsNull) {
    const uint8_t byte = 1;
    // A null pointer, a size of 0 or a negative size each give null extradata with size 0; the
    // nonzero size of 16 paired with nullptr is ignored.
    for (auto info : {audio_decoder_info::create(DT_CODEC_ID_MP3, 44100, 2, nullptr, 16),
                      audio_decoder_info::create(DT_CODEC_ID_MP3, 44100, 2, &byte, 0),
                      audio_decoder_info::create(DT_CODEC_ID_MP3, 44100, 2, &byte, -1)}) {
        EXPECT_EQ(info->get_extradata(), nullptr);
        EXPECT_EQ(info->get_extradata_size(), 0);
    }
}

}  // namespace
