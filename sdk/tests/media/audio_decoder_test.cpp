/*
 * Checks the audio decoder against the ffmpeg tool and against its own rules: exact samples,
 * converting to an announced format, timing of timed blocks, empty and rejected packets, unknown
 * codecs, restarting after a drain, and the names it reports. Each test builds a decoder from an
 * `audio_input`'s stream description, or from one made with `audio_decoder_info::create`. It feeds
 * the decoder the packets `input.next()` returns until that gives null, then calls `drain` for the
 * samples the codec still holds. Reference samples come from the ffmpeg tool through
 * `ffmpeg_floats` or `ffmpeg_audio` on the same fixture.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "audio_support.h"
#include "core/dt_log.h"
#include "media/allocator.h"
#include "media/common_media_packet2.h"

using namespace quillmark;
using namespace quillmark::media;
using namespace qmtest;
using namespace qmtest::audio;

namespace {

// Only the top bit is set, giving INT64_MIN, the value the timing test passes as a missing pts.
// Building it through `UINT64_C` and a cast avoids writing a signed literal that does not fit.
const int64_t no_pts = static_cast<int64_t>(UINT64_C(0x8000000000000000));

// A packet that is not the demuxer's: no side data, properties as given.
media_packet_ptr plain_packet(const uint8_t* data, int size, int64_t pts, dt_rational_t time_base) {
    // A packet type whose properties can be set, unlike the demuxer's packets.
    typedef common_media_packet2_t<Allocator::DefaultArrayAllocator<unsigned char>> writable_packet;
    auto packet = boost::make_shared<writable_packet>();
    auto properties = packet->get_properties();
    // `set_data` takes a non-const pointer, hence the `const_cast` on the caller's bytes.
    properties->set_data(const_cast<uint8_t*>(data), static_cast<size_t>(size), DT_OWN_BUFFER_COPY);
    properties->set_pts(pts);
    // The dts is given the same value as the pts, so a packet made with `no_pts` has neither.
    properties->set_dts(pts);
    properties->set_media_type(DT_MEDIA_TYPE_AUDIO);
    // The caller's time base is kept, because `decode_timed` turns the pts into a position through
    // it.
    properties->set_time_base(time_base);
    return packet;
}

// Decoded samples equal ffmpeg's over the whole stream, tail included. Float
// decoders are bit-exact; integer ones go through one conversion to float.
TEST(AudioDecoderOracle, SamplesMatchFfmpegToTheLastOne) {
    // A `tolerance` of 0 asks for bit-exact floats; 1e-7 allows for the single integer-to-float
    // conversion of the S16 and U8 decoders.
    const struct {
        const char* file;
        dt_sample_format_t format;
        int channels;
        float tolerance;
    } table[] = {
        {"h264_aac.mp4", DT_SAMPLE_FMT_FLTP, 2, 0},    {"tone.mp3", DT_SAMPLE_FMT_FLTP, 2, 0},
        {"h264_mp3.mp4", DT_SAMPLE_FMT_FLTP, 2, 0},    {"vp8_vorbis.webm", DT_SAMPLE_FMT_FLTP, 2, 0},
        {"h264_vorbis.mkv", DT_SAMPLE_FMT_FLTP, 2, 0}, {"surround_51.m4a", DT_SAMPLE_FMT_FLTP, 6, 0},
        {"tone_96k.flac", DT_SAMPLE_FMT_S16, 2, 1e-7f}, {"tone_u8_mono.wav", DT_SAMPLE_FMT_U8, 1, 1e-7f},
        {"tone_s16.wav", DT_SAMPLE_FMT_S16, 2, 1e-7f},
        // Its decoder hands out the last 2048 samples only when drained.
        {"tone_wmav2.wma", DT_SAMPLE_FMT_FLTP, 2, 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.file);
        const decoded ours = decode_file(fixture(row.file));
        const std::vector<float> reference = ffmpeg_floats(fixture(row.file));
        EXPECT_EQ(ours.format->get_sample_format(), row.format);
        EXPECT_EQ(ours.channels, row.channels);
        // An ASSERT rather than an EXPECT: a short result, such as a WMA decode missing its
        // drained 2048 samples, stops here before `max_difference` compares vectors of unequal
        // length.
        ASSERT_EQ(ours.samples.size(), reference.size());
        EXPECT_LE(max_difference(ours.samples, reference), row.tolerance);
    }
}

// A description that announces another format than the codec's makes the
// decoder convert every frame, never hand out its bytes as they are.
TEST(AudioDecoderFormat, FramesInAnotherFormatAreConverted) {
    // A `min_snr` of 1000 dB is met only by an essentially exact match. The row that resamples to
    // 48000 Hz and mixes down to mono needs only 60 dB.
    const struct {
        const char* file;
        int rate;      // announced; the stream's own rate when 0
        int channels;  // announced; the stream's own count when 0
        const char* ffmpeg_options;
        double min_snr;  // a plain format change is exact
    } table[] = {
        {"h264_aac.mp4", 0, 0, "", 1000},
        {"vp8_vorbis.webm", 0, 0, "", 1000},
        {"tone.mp3", 0, 0, "", 1000},
        {"h264_aac.mp4", 48000, 1, "-ar 48000 -ac 1", 60},
    };
    for (const auto& row : table) {
        // The options go into the trace because `h264_aac.mp4` appears in two rows.
        SCOPED_TRACE(std::string(row.file) + " " + row.ffmpeg_options);
        audio_input input(fixture(row.file));
        const audio_decoder_info* stream = input.audio_info();
        // Descriptions made from plain values announce S16.
        audio_decoder_info_ptr announced = audio_decoder_info::create(
            stream->get_codec_id(), row.rate ? row.rate : stream->get_sample_rate(),
            row.channels ? row.channels : stream->get_channels_count(), stream->get_extradata(),
            stream->get_extradata_size());
        // The decoder is built from the announced description, not the stream's, so it has to
        // convert whatever the codec produces.
        audio_decoder_ptr decoder = audio_decoder::create(announced.get());
        std::vector<float> ours;
        while (media_packet_ptr packet = input.next()) {
            audio_data_ptr block = decoder->decode(packet);
            // Checked on every block, not only the first, so no frame may slip through in the
            // codec's own format.
            ASSERT_EQ(block->get_sample_format(), DT_SAMPLE_FMT_S16);
            ASSERT_EQ(block->get_channels_count(), announced->get_channels_count());
            append(ours, to_floats(*block));
        }
        // Without the drained tail, `ours` would come up short of the reference at the size check.
        append(ours, to_floats(*decoder->drain()));

        // The same options are passed to the ffmpeg tool, so its raw s16le output is directly
        // comparable.
        const std::string s16 =
            ffmpeg_audio(fixture(row.file), std::string(row.ffmpeg_options) + " -c:a pcm_s16le -f s16le");
        // Two bytes per S16 sample.
        std::vector<float> reference(s16.size() / 2);
        for (size_t i = 0; i < reference.size(); ++i) {
            int16_t value;
            // `memcpy` reads each sample without an unaligned or type-punned pointer access.
            std::memcpy(&value, s16.data() + 2 * i, 2);
            // Scaling by 32768 maps -32768..32767 into [-1, 1); for example, 16384 becomes 0.5.
            reference[i] = value / 32768.0f;
        }
        EXPECT_EQ(ours.size(), reference.size());
        EXPECT_GE(snr_db(ours, reference), row.min_snr);
    }
}

// Position is in milliseconds: pts × 1000 × num / den. A pts of 1024 at a time base of 1/44100
// gives 23.22 ms. Duration divides the sample count by this fixture's rate of 44100.
TEST(AudioDecoderTiming, BlocksArePlacedByTheirPacketsTimeStamps) {
    audio_input input(fixture("h264_aac.mp4"));
    audio_decoder_ptr decoder = audio_decoder::create(input.audio_info());
    int blocks = 0;
    while (media_packet_ptr packet = input.next()) {
        audio_data_timed_ptr timed = decoder->decode_timed(packet);
        // Every AAC packet of this file must give a timed block with data.
        ASSERT_TRUE(timed && timed->data);
        const dt_rational_t time_base = packet->get_time_base();
        EXPECT_DOUBLE_EQ(timed->position, packet->get_pts() * 1000.0 * time_base.num / time_base.den);
        EXPECT_DOUBLE_EQ(timed->duration, timed->data->get_samples_count() * 1000.0 / 44100);
        ++blocks;
    }
    // More than 100 blocks shows the loop ran over a real stream and did not stop early.
    EXPECT_GT(blocks, 100);
}

// Packets rebuilt without a pts must be placed straight after the previous block. The first block
// sits at 0, and each later one sits at the sum of the durations before it.
TEST(AudioDecoderTiming, PacketsWithoutTimeStampsFollowOnFromTheLastBlock) {
    audio_input input(fixture("tone.mp3"));
    audio_decoder_ptr decoder = audio_decoder::create(input.audio_info());
    double expected_position = 0;
    for (int i = 0; i < 20; ++i) {
        media_packet_ptr demuxed = input.next();
        ASSERT_TRUE(demuxed);
        // The bytes are rewrapped in a packet with no side data, carrying `no_pts` and the
        // demuxer's time base.
        media_packet_ptr packet = plain_packet(demuxed->get_data(), demuxed->get_size(), no_pts,
                                               demuxed->get_time_base());
        audio_data_timed_ptr timed = decoder->decode_timed(packet);
        EXPECT_DOUBLE_EQ(timed->position, expected_position);
        // The next block is expected exactly where this one ends.
        expected_position += timed->duration;
    }
    EXPECT_GT(expected_position, 400.0);  // 20 MP3 frames of 1152 samples: 522 ms
}

// An empty packet and a null packet each give a block with zero samples, not a null pointer.
TEST(AudioDecoderTiming, EmptyPacketGivesAnEmptyBlockOfNoDuration) {
    audio_input input(fixture("tone.mp3"));
    audio_decoder_ptr decoder = audio_decoder::create(input.audio_info());
    audio_data_timed_ptr timed = decoder->decode_timed(plain_packet(nullptr, 0, 0, dt_rational_t{1, 44100}));
    ASSERT_TRUE(timed->data);
    EXPECT_EQ(timed->data->get_samples_count(), 0);
    EXPECT_EQ(timed->duration, 0);
    // A default-constructed `media_packet_ptr` is null; `decode` still returns a block.
    EXPECT_EQ(decoder->decode(media_packet_ptr())->get_samples_count(), 0);
}

// A packet the codec rejects is skipped and logged; decoding goes on.
TEST(AudioDecoderErrors, RejectedPacketIsLoggedAndSkipped) {
    // Three good packets first, so the bad one arrives mid-stream with the codec already running.
    audio_input input(fixture("tone.mp3"));
    audio_decoder_ptr decoder = audio_decoder::create(input.audio_info());
    for (int i = 0; i < 3; ++i)
        decoder->decode(input.next());

    // Captures what goes to `dt_log_error` while `log` lives, for the check below.
    ChannelCapture log(dt_log_error);
    const std::vector<uint8_t> garbage(417, 0);
    audio_data_ptr skipped;
    // The garbage packet's pts is where the fourth frame would start. `decode` must neither throw
    // nor return null for it.
    EXPECT_NO_THROW(skipped = decoder->decode(plain_packet(garbage.data(), 417, 4 * 1152, dt_rational_t{1, 44100})));
    EXPECT_EQ(skipped->get_samples_count(), 0);
    // The log line is tagged with the implementation's method name.
    EXPECT_NE(log.text().find("[ff_audio_decoder_impl::decode]"), std::string::npos) << log.text();

    int decoded = 0;
    for (int i = 0; i < 5; ++i)
        decoded += decoder->decode(input.next())->get_samples_count();
    // The next five packets give 1152 samples each, so the rejected packet left no damaged state
    // behind.
    EXPECT_EQ(decoded, 5 * 1152);
}

TEST(AudioDecoderErrors, UnknownCodecCannotBeOpened) {
    // A codec id that no decoder is registered for.
    audio_decoder_info_ptr info = audio_decoder_info::create(static_cast<dt_codec_id_t>(0x7fff0000), 44100, 2,
                                                             nullptr, 0);
    try {
        audio_decoder::create(info.get());
        FAIL() << "opened a codec that does not exist";
    } catch (const decoder::create_error& e) {
        // `create_error` carries the name of the library call that failed; the ASSERT guards the
        // dereference below.
        const char* const* call = boost::get_error_info<boost::errinfo_api_function>(e);
        ASSERT_TRUE(call);
        EXPECT_STREQ(*call, "avcodec_find_decoder");
    }
}

// Decoding after a drain starts the codec afresh instead of failing on a
// codec that has reached its end.
TEST(AudioDecoderDrain, DecodingAfterADrainStartsAfresh) {
    for (const char* file : {"vp8_vorbis.webm", "tone.mp3"}) {
        SCOPED_TRACE(file);
        const std::vector<float> reference = ffmpeg_floats(fixture(file));
        // Declared outside the pass loop, so the second pass reuses the decoder the first pass
        // drained.
        audio_decoder_ptr decoder;
        for (int pass = 0; pass < 2; ++pass) {
            audio_input input(fixture(file));
            if (!decoder)
                decoder = audio_decoder::create(input.audio_info());
            std::vector<float> samples;
            while (media_packet_ptr packet = input.next())
                append(samples, to_floats(*decoder->decode(packet)));
            append(samples, to_floats(*decoder->drain()));
            // A second drain right after the first gives an empty block, not the tail again.
            EXPECT_EQ(decoder->drain()->get_samples_count(), 0);  // nothing twice
            // Exact equality on both passes: the restarted codec decodes the stream just as a
            // fresh one does.
            EXPECT_EQ(samples, reference) << "pass " << pass;
        }
    }
}

TEST(AudioDecoderInfo, NamesAndParametersComeFromTheOpenedCodec) {
    const struct {
        const char* file;
        AVCodecID codec;
    } table[] = {{"h264_aac.mp4", AV_CODEC_ID_AAC}, {"tone.mp3", AV_CODEC_ID_MP3}, {"tone_96k.flac", AV_CODEC_ID_FLAC}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.file);
        audio_input input(fixture(row.file));
        audio_decoder_ptr decoder = audio_decoder::create(input.audio_info());
        const AVCodec* codec = avcodec_find_decoder(row.codec);
        // Names must equal what `avcodec_find_decoder` reports for the same codec id.
        EXPECT_EQ(decoder->get_additional_info()->get_codec_name(), codec->name);
        EXPECT_EQ(decoder->get_additional_info()->get_codec_long_name(), codec->long_name);
        audio_decoder_info_ptr now = decoder->get_decoder_info();
        // The cast means `dt_codec_id_t` shares FFmpeg's `AVCodecID` values for these codecs.
        EXPECT_EQ(now->get_codec_id(), static_cast<dt_codec_id_t>(row.codec));
        EXPECT_EQ(now->get_sample_rate(), input.audio_info()->get_sample_rate());
    }
}

}  // namespace
