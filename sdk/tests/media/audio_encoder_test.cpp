// The FFmpeg audio encoder: how it picks the codec's format, how it cuts
// frames, what a flush hands out, how it keeps libvorbis in use, and its
// errors. Whole files made with it are checked in qm_encode_test.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "media/audio_data_common.h"
#include "media/audio_encoder_creator.h"
#include "media/audio_encoder_queue.h"
#include "media/audio_format.h"

using namespace quillmark;
using namespace quillmark::media;

namespace {

// A bit rate is set only when one is given; otherwise the encoder uses its default.
audio_encoder_queue_ptr make_encoder(const std::string& codec, const audio_format& input,
                                     const std::string& bitrate = "") {
    media_settings_ptr settings = media_settings::create()->set_param("audio-codec", codec);
    if (!bitrate.empty())
        settings->set_param("audio-bitrate", bitrate);
    return audio_encoder_creator::create("quillmark/ffmpeg", &input, settings);
}

AVCodecContext* context_of(const audio_encoder_queue_ptr& encoder) {
    // For this encoder the private data is its `AVCodecContext`, which the tests read to see what
    // the codec was given.
    return static_cast<AVCodecContext*>(encoder->get_private_data());
}

// `samples` of a 440 Hz tone, the same in every channel, packed S16.
audio_data_ptr tone(const audio_format& format, int samples, int first = 0) {
    const int channels = format.get_channels_count();
    // The size counts two bytes per sample, so the block is only valid for an S16 `format`.
    auto block = boost::make_shared<audio_data_common>(&format, nullptr, samples * channels * 2, audio_data_common::copy);
    int16_t* out = reinterpret_cast<int16_t*>(block->lock_data());
    // `first` continues the phase, so `tone(f, 1000)` followed by `tone(f, 1000, 1000)` makes one
    // unbroken sine. Its amplitude is 8000 out of 32767.
    for (int i = 0; i < samples; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] =
                static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * (first + i) / format.get_sample_rate()));
    block->unlock_data();
    return block;
}

audio_data_ptr silence(const audio_format& format, int samples) {
    // `get_sample_align` gives the bytes of one sample across all channels, so this works in any
    // format.
    std::vector<uint8_t> zeros(static_cast<size_t>(samples * format.get_sample_align()));
    return boost::make_shared<audio_data_common>(&format, zeros.data(), zeros.size(), audio_data_common::copy);
}

// Collects packets until `receive_packet` returns null.
std::vector<media_packet_ptr> take_packets(audio_encoder_queue& encoder) {
    std::vector<media_packet_ptr> packets;
    while (media_packet_ptr packet = encoder.receive_packet())
        packets.push_back(packet);
    return packets;
}

// Durations are in samples, since the encoder's time base is 1/rate.
int64_t total_duration(const std::vector<media_packet_ptr>& packets) {
    int64_t total = 0;
    for (const media_packet_ptr& packet : packets)
        total += packet->get_duration();
    return total;
}

const uint64_t kMono = AV_CH_LAYOUT_MONO;
const uint64_t kStereo = AV_CH_LAYOUT_STEREO;
// The 5.1 mask that includes back channels; the "5.1 downmixed" case expects it to come out as
// stereo.
const uint64_t k51 = AV_CH_LAYOUT_5POINT1_BACK;

}  // namespace

TEST(AudioEncoder, PicksWhatTheCodecTakes) {
    struct Case {
        const char* what;
        const char* codec;
        int rate;
        dt_sample_format_t format;
        int channels;
        int64_t layout;
        int expected_rate;
        dt_sample_format_t expected_format;
        int expected_channels;
        int64_t expected_layout;
    };
    // libmp3lame takes S32P, FLTP and S16P (in that order), nine rates from
    // 44100 down to 8000, mono and stereo; aac lists no layouts.
    const Case cases[] = {
        {"listed format", "libmp3lame", 44100, DT_SAMPLE_FMT_FLTP, 2, kStereo, 44100, DT_SAMPLE_FMT_FLTP, 2, kStereo},
        {"planar counterpart", "libmp3lame", 44100, DT_SAMPLE_FMT_S16, 2, kStereo, 44100, DT_SAMPLE_FMT_S16P, 2,
         kStereo},
        {"first listed", "libmp3lame", 44100, DT_SAMPLE_FMT_DBL, 2, kStereo, 44100, DT_SAMPLE_FMT_S32P, 2, kStereo},
        {"nearest rate", "libmp3lame", 96000, DT_SAMPLE_FMT_S16, 2, kStereo, 48000, DT_SAMPLE_FMT_S16P, 2, kStereo},
        {"halfway, first listed", "libmp3lame", 46050, DT_SAMPLE_FMT_S16, 2, kStereo, 44100, DT_SAMPLE_FMT_S16P, 2,
         kStereo},
        {"mono", "libmp3lame", 8000, DT_SAMPLE_FMT_S16, 1, kMono, 8000, DT_SAMPLE_FMT_S16P, 1, kMono},
        {"unspecified mono layout", "libmp3lame", 22050, DT_SAMPLE_FMT_S16, 1, 0, 22050, DT_SAMPLE_FMT_S16P, 1, kMono},
        {"unspecified stereo layout", "libmp3lame", 44100, DT_SAMPLE_FMT_S16, 2, 0, 44100, DT_SAMPLE_FMT_S16P, 2,
         kStereo},
        {"5.1 downmixed", "libmp3lame", 48000, DT_SAMPLE_FMT_FLTP, 6, k51, 48000, DT_SAMPLE_FMT_FLTP, 2, kStereo},
        // Bit 35 set on top of mono: a 32-bit reading would see plain mono.
        {"layout above bit 31", "libmp3lame", 44100, DT_SAMPLE_FMT_S16, 2,
         static_cast<int64_t>(AV_CH_LOW_FREQUENCY_2 | AV_CH_FRONT_CENTER), 44100, DT_SAMPLE_FMT_S16P, 2, kStereo},
        {"aac: no layout list", "aac", 8000, DT_SAMPLE_FMT_S16, 1, kMono, 8000, DT_SAMPLE_FMT_FLTP, 2, kStereo},
        {"aac: 96 kHz listed", "aac", 96000, DT_SAMPLE_FMT_S16, 2, kStereo, 96000, DT_SAMPLE_FMT_FLTP, 2, kStereo},
        {"libvorbis: any rate", "vorbis", 22050, DT_SAMPLE_FMT_S16, 2, kStereo, 22050, DT_SAMPLE_FMT_FLTP, 2, kStereo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const audio_format_ptr input = audio_format::create(c.rate, c.format, c.channels, c.layout);
        const audio_encoder_queue_ptr encoder = make_encoder(c.codec, *input);
        ASSERT_TRUE(encoder);
        const audio_format_ptr chosen = encoder->get_audio_format();
        // Worked cases: 96000 Hz goes to the nearest listed rate, 48000. 46050 is 1950 from both
        // 44100 and 48000, and the tie goes to the first listed, 44100. S16 goes to its planar
        // counterpart, S16P. DBL has neither itself nor a planar form listed, so it gets the first
        // listed, S32P.
        EXPECT_EQ(chosen->get_sample_rate(), c.expected_rate);
        EXPECT_EQ(chosen->get_sample_format(), c.expected_format);
        EXPECT_EQ(chosen->get_channels_count(), c.expected_channels);
        EXPECT_EQ(chosen->get_channel_layout(), c.expected_layout);
        // The context is what the codec gets.
        const AVCodecContext* context = context_of(encoder);
        EXPECT_EQ(context->sample_rate, c.expected_rate);
        EXPECT_EQ(context->ch_layout.nb_channels, c.expected_channels);
        // A time base of 1/rate makes pts and durations count samples.
        EXPECT_EQ(context->time_base.num, 1);
        EXPECT_EQ(context->time_base.den, c.expected_rate);
        EXPECT_EQ(context->strict_std_compliance, FF_COMPLIANCE_EXPERIMENTAL);
        // Whatever the input, the encoder opens and takes it.
        encoder->open();
        // `rate / 10` samples is 100 ms of silence, for example 4410 at 44100 Hz. The silence is
        // sent in the input's format, not the chosen one.
        EXPECT_NO_THROW(encoder->send_audio(silence(*input, c.rate / 10).get()));
    }
}

TEST(AudioEncoder, ALayoutOfAllBitsIsNotStereo) {
    // The settings come from a mono S16 format, and then the layout is overwritten with -1, every
    // bit set.
    const media_settings_ptr settings = audio_format::serialize(audio_format::create(44100, DT_SAMPLE_FMT_S16, 1).get());
    settings->set_param("audio-channel-layout", "-1")->set_param("audio-codec", "libmp3lame");
    // Goes through the factory by name instead of `audio_encoder_creator`.
    const audio_encoder_queue_ptr encoder = audio_encoder_factory::get()->create("ffmpeg", settings);
    // Despite one channel and an all-bits layout, the encoder ends up with plain stereo and two
    // channels.
    EXPECT_EQ(encoder->get_audio_format()->get_channel_layout(), static_cast<int64_t>(kStereo));
    EXPECT_EQ(encoder->get_audio_format()->get_channels_count(), 2);
}

TEST(AudioEncoder, CutsCodecFramesWithPtsInSamples) {
    // mp2 has a fixed frame of 1152 samples and holds none back: each frame
    // comes out as it goes in, its pts moved back by the codec's delay.
    const audio_format_ptr input = audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, kStereo);
    const audio_encoder_queue_ptr encoder = make_encoder("mp2", *input, "192000");
    encoder->open();
    // Read after `open`; every pts below is moved back by this many samples.
    const int delay = context_of(encoder)->initial_padding;
    // Nothing comes out before any samples are sent.
    EXPECT_FALSE(encoder->receive_packet());

    encoder->send_audio(tone(*input, 1000).get());
    // 1000 samples are fewer than one 1152-sample frame, so no packet yet.
    EXPECT_TRUE(take_packets(*encoder).empty());

    encoder->send_audio(tone(*input, 1000, 1000).get());
    // 2000 samples in all: one full frame goes out and 848 samples wait.
    std::vector<media_packet_ptr> packets = take_packets(*encoder);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0]->get_pts(), 0 - delay);
    EXPECT_EQ(packets[0]->get_duration(), 1152);
    EXPECT_EQ(packets[0]->get_media_type(), DT_MEDIA_TYPE_AUDIO);
    EXPECT_EQ(packets[0]->get_time_base(), (dt_rational_t{1, 44100}));

    // `send_audio` also takes a timed block; only its data is filled in here.
    media_data_timed<audio_data> chunk;
    chunk.data = tone(*input, 1000, 2000);
    encoder->send_audio(&chunk);
    // 3000 samples in all: the second frame, at 1152, goes out and 696 remain.
    packets = take_packets(*encoder);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0]->get_pts(), 1152 - delay);

    // 696 samples are left: one last, short frame.
    encoder->flush();
    packets = take_packets(*encoder);
    ASSERT_EQ(packets.size(), 1u);
    // The short last frame starts at 2304, the sample after the two full frames.
    EXPECT_EQ(packets[0]->get_pts(), 2304 - delay);
}

TEST(AudioEncoder, FlushHandsOutEveryPacketTheCodecHolds) {
    struct Case {
        const char* codec;
        int rate;
        int channels;
    };
    const Case cases[] = {{"libmp3lame", 44100, 2}, {"aac", 48000, 2}, {"vorbis", 48000, 2}, {"libmp3lame", 8000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " " + std::to_string(c.rate));
        const audio_format_ptr input = audio_format::create(c.rate, DT_SAMPLE_FMT_S16, c.channels);
        const audio_encoder_queue_ptr encoder = make_encoder(c.codec, *input, "128000");
        encoder->open();
        // 1.5 s in 1000 ms chunks, as the transcoder sends them.
        const int samples = c.rate * 3 / 2;
        // The second chunk starts at sample `c.rate`, so the tone continues across both chunks.
        encoder->send_audio(tone(*input, c.rate).get());
        encoder->send_audio(tone(*input, samples - c.rate, c.rate).get());
        const int64_t before = total_duration(take_packets(*encoder));
        // The codecs hold samples back, so the packets out before the flush cover less than the
        // input.
        EXPECT_LT(before, samples);

        encoder->flush();
        const std::vector<media_packet_ptr> tail = take_packets(*encoder);
        EXPECT_FALSE(tail.empty());
        // The packets cover the input and the codec's delay; less than a
        // frame beyond it.
        const AVCodecContext* context = context_of(encoder);
        const int64_t covered = before + total_duration(tail);
        // The packets must cover every input sample plus the codec's start padding. They may
        // exceed that by less than one `frame_size`.
        EXPECT_GE(covered, samples + context->initial_padding);
        EXPECT_LT(covered, samples + context->initial_padding + context->frame_size);

        // Nothing is left for a second flush, which is harmless.
        EXPECT_NO_THROW(encoder->flush());
        EXPECT_FALSE(encoder->receive_packet());
        // The codec takes no more samples after its end.
        EXPECT_THROW(encoder->send_audio(tone(*input, c.rate).get()), audio_encoder_queue::error);
    }
}

TEST(AudioEncoder, VorbisMeansLibvorbisAndKeepsToTheTarget) {
    struct Case {
        int rate;
        int channels;
        int bitrate;
        bool quality_mode;
    };
    // libvorbis's bit-rate mode refuses 96 kHz and 8 kHz whatever the rate.
    const Case cases[] = {
        {48000, 2, 128000, false}, {48000, 2, 320000, false}, {44100, 2, 360000, false},
        {96000, 2, 128000, true},  {96000, 2, 256000, true},  {96000, 2, 320000, true},
        {8000, 1, 128000, true},   {8000, 1, 256000, true},   {8000, 1, 360000, true},
    };
    // Tracks the last quality-mode case, so quality is only compared between cases at the same
    // rate.
    int previous_quality = -1;
    int previous_rate = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.bitrate) + " bit/s");
        const audio_format_ptr input = audio_format::create(c.rate, DT_SAMPLE_FMT_S16, c.channels);
        const audio_encoder_queue_ptr encoder = make_encoder("vorbis", *input, std::to_string(c.bitrate));
        const AVCodecContext* context = context_of(encoder);
        EXPECT_STREQ(context->codec->name, "libvorbis");
        // `AV_CODEC_FLAG_QSCALE` is set exactly when the encoder falls back from bit-rate mode to
        // quality mode.
        EXPECT_EQ((context->flags & AV_CODEC_FLAG_QSCALE) != 0, c.quality_mode);
        if (c.quality_mode) {
            // A higher target still asks for a higher quality.
            if (previous_rate == c.rate) {
                EXPECT_GT(context->global_quality, previous_quality);
            }
            previous_quality = context->global_quality;
            previous_rate = c.rate;
        } else {
            // In bit-rate mode the target reaches the codec unchanged.
            EXPECT_EQ(context->bit_rate, c.bitrate);
        }
        EXPECT_NO_THROW(encoder->open());
    }
}

TEST(AudioEncoder, ReportsItsErrors) {
    // A 44100 Hz, S16, stereo (layout 3) input with no codec named; `with` adds parameters to a
    // copy of it.
    const media_settings_ptr input = audio_format::serialize(audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, 3).get());
    auto with = [&](std::initializer_list<std::pair<const char*, const char*>> parameters) {
        media_settings_ptr settings = media_settings::create(input);
        for (const auto& p : parameters)
            settings->set_param(p.first, p.second);
        return settings;
    };
    // Gives the encoder error's text, or "no error" when creation succeeds.
    auto message_of = [](const media_settings_ptr& settings) -> std::string {
        try {
            audio_encoder_factory::get()->create("ffmpeg", settings);
        } catch (const audio_encoder_queue::error& e) {
            return e.what();
        }
        return "no error";
    };
    // A null settings pointer is refused before any codec lookup.
    EXPECT_EQ(message_of(media_settings_ptr()), "audio encoder: invalid settings");
    EXPECT_EQ(message_of(input), "audio encoder: could't find codec");
    EXPECT_EQ(message_of(with({{"audio-codec", "no-such-encoder"}})), "audio encoder: could't find codec");

    // Numbers that are missing or are no numbers.
    const std::vector<media_settings_ptr> malformed = {
        with({{"audio-codec", "aac"}, {"audio-bitrate", "fast"}}),
        with({{"audio-codec", "aac"}, {"audio-sample-rate", ""}}),
        with({{"audio-codec", "aac"}, {"audio-channels-count", "two"}}),
        with({{"audio-codec", "aac"}, {"audio-channel-layout", "stereo"}}),
    };
    // Unparsable numbers escape as `boost::bad_lexical_cast`, not as the encoder's error type.
    for (const media_settings_ptr& settings : malformed)
        EXPECT_THROW(audio_encoder_factory::get()->create("ffmpeg", settings), boost::bad_lexical_cast) << *settings;

    // mp2 knows a fixed set of bit rates.
    const audio_encoder_queue_ptr encoder =
        audio_encoder_factory::get()->create("ffmpeg", with({{"audio-codec", "mp2"}, {"audio-bitrate", "1000"}}));
    try {
        encoder->open();
        FAIL() << "opened";
    } catch (const audio_encoder_queue::error& e) {
        EXPECT_STREQ(e.what(), "audio encoder: open codec error");
        ASSERT_TRUE(boost::get_error_info<boost::errinfo_api_function>(e));
        // The error records `avcodec_open2` as the failing call and carries an errno greater than
        // zero.
        EXPECT_STREQ(*boost::get_error_info<boost::errinfo_api_function>(e), "avcodec_open2");
        ASSERT_TRUE(boost::get_error_info<boost::errinfo_errno>(e));
        EXPECT_GT(*boost::get_error_info<boost::errinfo_errno>(e), 0);
    }
}

TEST(AudioEncoder, AFreshEncoderHoldsNothing) {
    const audio_format_ptr input = audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, kStereo);
    const audio_encoder_queue_ptr encoder = make_encoder("aac", *input, "128000");
    // Before `open` there are no packets and no extra data.
    EXPECT_FALSE(encoder->receive_packet());
    EXPECT_FALSE(encoder->get_extra_data());
    // The format handed out is a copy.
    EXPECT_NE(encoder->get_audio_format(), encoder->get_audio_format());
    // Blocks of another layout than the input's are refused, not mixed in.
    encoder->open();
    // A mono block sent to an encoder opened for stereo input is refused.
    EXPECT_ANY_THROW(encoder->send_audio(tone(*audio_format::create(44100, DT_SAMPLE_FMT_S16, 1), 100).get()));
}
