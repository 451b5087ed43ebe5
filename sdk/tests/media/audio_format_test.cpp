/*
 * Checks the library's sample-format tables and audio_format objects against FFmpeg's own answers.
 * Each of the ten formats in all_formats is cast straight to AVSampleFormat, so the library's
 * name, size and planarity lookups are compared with libavutil's answers for the same number, and
 * block sizes with av_samples_get_buffer_size. The audio_format tests build formats four ways:
 * from values, from another format, from a media_settings parameter set and from a decoder
 * description. They check what each keeps, what serialize writes back and which exception each
 * kind of bad input raises.
 */
#include <cctype>
#include <string>

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include "core/media_settings.h"
#include "ffmpeg/ff_decoder_info.h"
#include "ffmpeg_oracle.h"
#include "media/audio_format.h"
#include "media/decoder_info.h"

using namespace quillmark;
using namespace quillmark::media;

namespace {

// Every loop below casts these values to AVSampleFormat, so the tests rely on the two enums
// sharing numbers; NamesMatchExactly pins some of them, e.g. S16 is 1 and FLTP is 8.
const dt_sample_format_t all_formats[] = {DT_SAMPLE_FMT_U8,   DT_SAMPLE_FMT_S16, DT_SAMPLE_FMT_S32,  DT_SAMPLE_FMT_FLT,
                                          DT_SAMPLE_FMT_DBL,  DT_SAMPLE_FMT_U8P, DT_SAMPLE_FMT_S16P, DT_SAMPLE_FMT_S32P,
                                          DT_SAMPLE_FMT_FLTP, DT_SAMPLE_FMT_DBLP};

// FFmpeg names its formats in lower case ("s16") while the library's names are upper case, so the
// oracle's names pass through here first; the cast to unsigned char keeps std::toupper away from
// negative char values, which it does not accept.
std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// FFmpeg's own tables are the oracle for names, sizes and planarity.
TEST(SampleFormat, TablesAgreeWithFfmpeg) {
    for (dt_sample_format_t format : all_formats) {
        const AVSampleFormat ff = static_cast<AVSampleFormat>(format);
        const std::string name = upper(av_get_sample_fmt_name(ff));
        SCOPED_TRACE(name);
        // Both directions and both overloads of the name lookup must agree, so a name read back
        // always yields the same number.
        EXPECT_EQ(audio_sample_format(format), name);
        EXPECT_EQ(audio_sample_format(name), format);
        EXPECT_EQ(audio_sample_format(name.c_str()), format);
        EXPECT_EQ(audio_sample_format_bytes(format), av_get_bytes_per_sample(ff));
        // Bits are expected to be exactly eight times the byte size, e.g. 32 for FLT's 4 bytes.
        EXPECT_EQ(audio_sample_format_bits(format), 8 * av_get_bytes_per_sample(ff));
        EXPECT_EQ(audio_sample_format_planar(format), av_sample_fmt_is_planar(ff) != 0);
        EXPECT_TRUE(audio_sample_format_valid(format));
    }
}

TEST(SampleFormat, ValuesOutsideTheTableHaveNoNameOrSize) {
    // 10 and 11 are FFmpeg's 64-bit formats, which the library does not carry.
    for (int value : {-1, 10, 11, 42, -100}) {
        const dt_sample_format_t format = static_cast<dt_sample_format_t>(value);
        SCOPED_TRACE(value);
        // Outside the table the lookups answer with sentinels rather than throwing: an empty name,
        // -1 bits, 0 bytes and not planar.
        EXPECT_EQ(audio_sample_format(format), "");
        EXPECT_EQ(audio_sample_format_bits(format), -1);
        EXPECT_EQ(audio_sample_format_bytes(format), 0);
        EXPECT_FALSE(audio_sample_format_planar(format));
        EXPECT_FALSE(audio_sample_format_valid(format));
    }
}

TEST(SampleFormat, NamesMatchExactly) {
    const struct {
        const char* name;
        int value;
    } table[] = {{"S16", 1},   {"s16", -1}, {"FLTP", 8}, {"", -1},    {"S16 ", -1},
                 {" S16", -1}, {"S16P", 6}, {"S64", -1}, {"DBLP", 9}, {"fltp", -1}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(audio_sample_format(row.name), row.value);
        EXPECT_EQ(audio_sample_format(std::string(row.name)), row.value);
    }
    // A null C string is treated as an unknown name and gives -1 rather than being dereferenced.
    EXPECT_EQ(audio_sample_format(static_cast<const char*>(nullptr)), -1);
    // The std::string overload must compare all five bytes; one that stopped at the embedded NUL
    // would see "S16" and answer 1 instead of -1.
    EXPECT_EQ(audio_sample_format(std::string("S16\0x", 5)), -1);
}

TEST(AudioFormat, SizesAgreeWithFfmpegsSampleBuffers) {
    for (dt_sample_format_t format : all_formats) {
        for (int channels : {1, 2, 6}) {
            SCOPED_TRACE(audio_sample_format(format) + " x" + std::to_string(channels));
            audio_format_ptr f = audio_format::create(48000, format, channels);
            const int bytes =
                av_samples_get_buffer_size(nullptr, channels, 1024, static_cast<AVSampleFormat>(format), 1);
            // Align 1 asks FFmpeg for the unpadded size, which for 1024 samples is bytes per
            // sample times channels times 1024, and size_bytes must give the same number.
            EXPECT_EQ(audio_format::size_bytes(f.get(), 1024), static_cast<uint64_t>(bytes));
            // get_sample_align is the bytes of one sample across all channels, planar or not: S16
            // stereo is 2 x 2 = 4, FLTP stereo is 4 x 2 = 8, so 1024 FLTP samples make 8192 bytes.
            EXPECT_EQ(f->get_sample_align(), bytes / 1024);
            EXPECT_EQ(f->get_bits_per_sample(), audio_sample_format_bits(format));
        }
    }
    EXPECT_EQ(audio_format::create(44100, DT_SAMPLE_FMT_S16, 2)->get_sample_align(), 4);
    EXPECT_EQ(audio_format::create(44100, DT_SAMPLE_FMT_FLTP, 2)->get_sample_align(), 8);
    EXPECT_EQ(audio_format::size_bytes(audio_format::create(44100, DT_SAMPLE_FMT_FLTP, 2).get(), 1024), 8192u);
}

TEST(AudioFormat, KeepsItsValuesAndCopiesThem) {
    audio_format_ptr f = audio_format::create(22050, DT_SAMPLE_FMT_S32P, 6, AV_CH_LAYOUT_5POINT1);
    audio_format_ptr plain = audio_format::create(8000, DT_SAMPLE_FMT_U8, 1);
    // A format made without a layout reports layout 0.
    EXPECT_EQ(plain->get_channel_layout(), 0);
    for (audio_format_ptr copy : {f->clone(), f->duplicate(), audio_format::create(f.get())}) {
        // Each way of copying must give a new object, so this compares the pointers, while the
        // values below must all match the source.
        EXPECT_NE(copy, f);
        EXPECT_EQ(copy->get_sample_rate(), 22050);
        EXPECT_EQ(copy->get_sample_format(), DT_SAMPLE_FMT_S32P);
        EXPECT_EQ(copy->get_channels_count(), 6);
        EXPECT_EQ(copy->get_channel_layout(), static_cast<int64_t>(AV_CH_LAYOUT_5POINT1));
    }
    // A null source format raises invalid_pointer instead of being read.
    EXPECT_THROW(audio_format::create(static_cast<const audio_format*>(nullptr)), errors::invalid_pointer);
}

// A block of a format outside the table could not be sized, so no format of
// one can be made, whichever way.
TEST(AudioFormat, RefusesSampleFormatsOutsideTheTable) {
    for (int value : {-1, 10, 11, 42}) {
        SCOPED_TRACE(value);
        const dt_sample_format_t format = static_cast<dt_sample_format_t>(value);
        EXPECT_THROW(audio_format::create(44100, format, 2), audio_format::invalid_format);
        // The overload that takes a layout refuses a bad sample format as well.
        EXPECT_THROW(audio_format::create(44100, format, 2, 3), audio_format::invalid_format);
    }
    try {
        audio_format::create(44100, static_cast<dt_sample_format_t>(10), 2);
        ADD_FAILURE() << "made a format of S64";
    } catch (const errors::error& e) {
        EXPECT_STREQ(e.what(), "invalid audio format");
    }
}

// A null argument leaves its parameter unset, so the tests can tell an absent value from an empty
// one.
media_settings_ptr settings(const char* rate, const char* format, const char* channels, const char* layout) {
    media_settings_ptr s = media_settings::create();
    if (rate)
        s->set_param(audio_format::optSampleRate, rate);
    if (format)
        s->set_param(audio_format::optSampleFormat, format);
    if (channels)
        s->set_param(audio_format::optChannelsCount, channels);
    if (layout)
        s->set_param(audio_format::optChannelLayout, layout);
    return s;
}

TEST(AudioFormat, ReadsAParameterSet) {
    const struct {
        const char* layout;
        int64_t expected;
    } table[] = {{nullptr, 0},
                 {"", 0},
                 {"3", 3},
                 {"+63", 63},
                 {"-1", -1},
                 {"18446744073709551615", -1},
                 {"9223372036854775808", INT64_MIN}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.layout ? row.layout : "(absent)");
        audio_format_ptr f = audio_format::create(settings("44100", "FLT", "2", row.layout));
        EXPECT_EQ(f->get_sample_rate(), 44100);
        EXPECT_EQ(f->get_sample_format(), DT_SAMPLE_FMT_FLT);
        EXPECT_EQ(f->get_channels_count(), 2);
        EXPECT_EQ(f->get_channel_layout(), row.expected);
    }
}

TEST(AudioFormat, RefusesAParameterSetItCannotRead) {
    // Rate and channel count are required and must be plain integers: absent, empty, "44.1k" and
    // 3000000000, which exceeds a 32-bit int, all fail in the cast.
    EXPECT_THROW(audio_format::create(settings(nullptr, "FLT", "2", nullptr)), boost::bad_lexical_cast);
    EXPECT_THROW(audio_format::create(settings("", "FLT", "2", nullptr)), boost::bad_lexical_cast);
    EXPECT_THROW(audio_format::create(settings("44.1k", "FLT", "2", nullptr)), boost::bad_lexical_cast);
    EXPECT_THROW(audio_format::create(settings("3000000000", "FLT", "2", nullptr)), boost::bad_lexical_cast);
    EXPECT_THROW(audio_format::create(settings("44100", "FLT", nullptr, nullptr)), boost::bad_lexical_cast);
    // Layout names are not understood, only numbers.
    EXPECT_THROW(audio_format::create(settings("44100", "FLT", "2", "stereo")), boost::bad_lexical_cast);
    // A null parameter set fails like one whose values are all missing.
    EXPECT_THROW(audio_format::create(media_settings_ptr()), boost::bad_lexical_cast);
    // A name outside the table reads as -1, which no format accepts.
    EXPECT_THROW(audio_format::create(settings("44100", "s16", "2", nullptr)), audio_format::invalid_format);
    // An absent sample format reads as -1 too, so it fails on the format check rather than in the
    // cast.
    EXPECT_THROW(audio_format::create(settings("44100", nullptr, "2", nullptr)), audio_format::invalid_format);
}

TEST(AudioFormat, SerializeRoundTripsEveryFormat) {
    for (dt_sample_format_t format : all_formats) {
        for (int64_t layout : {int64_t(0), int64_t(AV_CH_LAYOUT_STEREO), int64_t(-1), INT64_MIN}) {
            audio_format_ptr f = audio_format::create(96000, format, 2, layout);
            media_settings_ptr s = audio_format::serialize(f.get());
            EXPECT_EQ(s->get_param(audio_format::optSampleFormat), audio_sample_format(format));
            EXPECT_EQ(s->get_param(audio_format::optSampleRate), "96000");
            EXPECT_EQ(s->get_param(audio_format::optChannelsCount), "2");
            // The layout is written with std::to_string, so negative layouts such as -1 and
            // INT64_MIN must survive the round trip through the parsing shown above.
            EXPECT_EQ(s->get_param(audio_format::optChannelLayout), std::to_string(layout));
            audio_format_ptr back = audio_format::create(s);
            EXPECT_EQ(back->get_sample_format(), format);
            EXPECT_EQ(back->get_sample_rate(), 96000);
            EXPECT_EQ(back->get_channels_count(), 2);
            EXPECT_EQ(back->get_channel_layout(), layout);
        }
    }
    // Serializing a null format still returns a parameter set, just an empty one.
    media_settings_ptr empty = audio_format::serialize(nullptr);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->begin() == empty->end());
}

TEST(AudioFormat, TakesTheValuesOfADecoderDescription) {
    qmtest::oracle::input_file input(qmtest::fixture("surround_51.m4a"));
    auto info = ff_audio_decoder_info::create(input.parameters(0));
    // The fixture's first stream is a 48 kHz 5.1 stream decoded to planar float, and the format
    // copies all four values from its description.
    audio_format_ptr f = audio_format::create(info.get());
    EXPECT_EQ(f->get_sample_rate(), 48000);
    EXPECT_EQ(f->get_sample_format(), DT_SAMPLE_FMT_FLTP);
    EXPECT_EQ(f->get_channels_count(), 6);
    EXPECT_EQ(f->get_channel_layout(), static_cast<int64_t>(AV_CH_LAYOUT_5POINT1_BACK));

    audio_format_ptr simple =
        audio_format::create(audio_decoder_info::create(DT_CODEC_ID_MP3, 32000, 1, nullptr, 0).get());
    EXPECT_EQ(simple->get_sample_format(), DT_SAMPLE_FMT_S16);
    EXPECT_EQ(simple->get_sample_rate(), 32000);
    EXPECT_EQ(simple->get_channels_count(), 1);
    EXPECT_EQ(simple->get_channel_layout(), 0);

    EXPECT_THROW(audio_format::create(static_cast<const audio_decoder_info*>(nullptr)), errors::invalid_pointer);
}

}  // namespace
