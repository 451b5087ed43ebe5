// The gain filter: samples multiplied by "gain" and kept within [-1, 1], in
// the format they came in; checked by hand on chosen values and against the
// ffmpeg tool's volume filter on real sound.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include "audio_support.h"
#include "media/audio_data_common.h"
#include "media/audio_filters_utils.h"

using namespace quillmark;
using namespace quillmark::media;
using qmtest::ffmpeg_audio;
using qmtest::fixture;
using qmtest::output_about;
using qmtest::quoted;

namespace {

// Layout 3 is the front-left and front-right stereo mask.
audio_format_ptr stereo_float() { return audio_format::create(44100, DT_SAMPLE_FMT_FLT, 2, 3); }

audio_filter_ptr filter_at(const audio_format& format, double gain) {
    audio_filter_ptr filter = audio_filters_utils::create_amplify(&format);
    // The gain is set through `apply`, as in the tests of `apply` further down.
    filter->apply(media_settings::create("gain", gain).get());
    return filter;
}

// Interleaved samples in `format`'s packed sample type.
template <class T>
void push(audio_filter& filter, const audio_format& format, const std::vector<T>& samples) {
    // Copied because `audio_data_common` takes a non-const pointer and the caller's vector is
    // const.
    std::vector<T> copy = samples;
    audio_data_common block(&format, reinterpret_cast<uint8_t*>(copy.data()), copy.size() * sizeof(T),
                            audio_data_common::borrow);
    filter.push_back(&block);
}

template <class T>
std::vector<T> pop_all(audio_filter& filter) {
    // Asking for `get_samples_count()` samples takes everything the filter holds.
    const audio_data_ptr block = filter.pop_front(filter.get_samples_count());
    // The raw size divided by `sizeof(T)` counts interleaved samples, so this suits packed formats
    // only.
    std::vector<T> samples(block->get_raw_size() / sizeof(T));
    std::memcpy(samples.data(), block->get_raw_data(), samples.size() * sizeof(T));
    return samples;
}

std::string tool_volume(const std::string& file, double gain, const std::string& format) {
    // `precision=float` makes the ffmpeg tool's volume filter work in float.
    return ffmpeg_audio(fixture(file),
                        "-af volume=" + boost::lexical_cast<std::string>(gain) + ":precision=float -f " + format);
}

}  // namespace

TEST(AudioFilterAmplify, MultipliesAndClampsFloatSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        double gain;
        std::vector<float> in;
        std::vector<float> out;
    } table[] = {
        {0.5, {0.8f, -0.4f}, {0.4f, -0.2f}},
        {2, {0.8f, -0.7f}, {1.0f, -1.0f}},
        {2, {0.25f, -0.5f}, {0.5f, -1.0f}},
        {1, {0.3f, -0.9f, 1.0f, -1.0f}, {0.3f, -0.9f, 1.0f, -1.0f}},
        {1, {1.5f, -7.0f}, {1.0f, -1.0f}},  // clamps even at 1
        {0, {0.8f, -0.4f}, {0.0f, 0.0f}},
        {-1, {0.8f, -0.4f}, {-0.8f, 0.4f}},
        {1e300, {1e-10f, -1e-10f}, {1.0f, -1.0f}},
    };
    const audio_format_ptr format = stereo_float();
    for (const auto& row : table) {
        SCOPED_TRACE("gain " + std::to_string(row.gain));
        audio_filter_ptr filter = filter_at(*format, row.gain);
        push(*filter, *format, row.in);
        // Two interleaved values make one stereo sample, so 4 values count as 2 samples.
        ASSERT_EQ(filter->get_samples_count(), static_cast<int>(row.in.size() / 2));
        const std::vector<float> out = pop_all<float>(*filter);
        ASSERT_EQ(out.size(), row.out.size());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_FLOAT_EQ(out[i], row.out[i]) << "sample " << i;
    }
    // A NaN stays what it is.
    audio_filter_ptr filter = filter_at(*format, 2);
    // The NaN stays NaN rather than being clamped to ±1, and the neighbouring 0.1 still becomes
    // 0.2.
    push(*filter, *format, std::vector<float>{nan, 0.1f});
    const std::vector<float> out = pop_all<float>(*filter);
    EXPECT_TRUE(std::isnan(out[0]));
    EXPECT_FLOAT_EQ(out[1], 0.2f);
}

// Real sound through the filter in blocks of uneven sizes, against the ffmpeg
// tool's volume filter: exact for a halving, and the same within a float's
// rounding, clamped, for a gain that clips.
TEST(AudioFilterAmplify, MatchesTheFfmpegToolsVolumeOnFloatSound) {
    const struct {
        const char* file;
        int rate;
        double gain;
    } table[] = {
        {"tone.mp3", 44100, 0.5},
        {"noise_48k_stereo.wav", 48000, 0.5},
        {"noise_48k_stereo.wav", 48000, 4},  // the noise's peaks clip
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.file) + " at " + std::to_string(row.gain));
        const std::vector<float> in = qmtest::audio::ffmpeg_floats(fixture(row.file));
        std::vector<float> expected = qmtest::audio::floats_of(tool_volume(row.file, row.gain, "f32le"));
        ASSERT_EQ(in.size(), expected.size());
        int clipped = 0;
        // The clamping is done here so the reference matches the filter's [-1, 1] limit. The count
        // shows whether any samples went past it.
        for (float& sample : expected) {
            clipped += std::fabs(sample) > 1;
            sample = std::max(-1.0f, std::min(1.0f, sample));
        }
        // Clipping must happen in the gain-4 row and must not happen in the halving rows.
        EXPECT_EQ(clipped > 0, row.gain > 1);

        const audio_format_ptr format = audio_format::create(row.rate, DT_SAMPLE_FMT_FLT, 2, 3);
        audio_filter_ptr filter = filter_at(*format, row.gain);
        std::vector<float> out;
        // Sizes are in stereo samples. Pushes cycle through 1, 1023, 4410 and 77 samples, that is
        // 2, 2046, 8820 and 154 floats, so blocks end at uneven points.
        const size_t sizes[] = {1, 1023, 4410, 77};
        for (size_t at = 0, turn = 0; at < in.size(); ++turn) {
            // The `min` shortens the last push to whatever input is left.
            const size_t n = std::min(in.size() - at, 2 * sizes[turn % 4]);
            push(*filter, *format, std::vector<float>(in.begin() + at, in.begin() + at + n));
            at += n;
            // Everything is popped after each push, so nothing builds up inside the filter between
            // pushes.
            const std::vector<float> popped = pop_all<float>(*filter);
            out.insert(out.end(), popped.begin(), popped.end());
        }
        ASSERT_EQ(out.size(), expected.size());
        // Halving a float is exact, so the 0.5 rows must match bit for bit; the gain-4 row may
        // differ by 1e-6.
        EXPECT_LE(qmtest::audio::max_difference(out, expected), row.gain == 0.5 ? 0.0f : 1e-6f);
    }
}

// Blocks leave in the format they came in; the work in between is float.
TEST(AudioFilterAmplify, KeepsTheFormatOfItsBlocks) {
    const struct {
        int rate;
        dt_sample_format_t format;
        int channels;
        int64_t layout;
    } table[] = {
        {44100, DT_SAMPLE_FMT_FLT, 2, 3},  // the player's format: two plain FIFOs
        {44100, DT_SAMPLE_FMT_S16, 2, 3},
        {48000, DT_SAMPLE_FMT_FLTP, 2, 3},
        {22050, DT_SAMPLE_FMT_S32, 1, 4},
        {8000, DT_SAMPLE_FMT_U8, 1, 0},
        {48000, DT_SAMPLE_FMT_DBLP, 6, 0x3f},
    };
    // Only the first 0.2 s of the noise is used.
    const std::vector<float> noise = qmtest::audio::ffmpeg_floats(fixture("noise_48k_stereo.wav"), "-t 0.2");
    for (const auto& row : table) {
        const audio_format_ptr format = audio_format::create(row.rate, row.format, row.channels, row.layout);
        SCOPED_TRACE(audio_sample_format(row.format) + " x " + std::to_string(row.channels));
        // The noise in this format, by way of a converter.
        const audio_format_ptr floats = audio_format::create(row.rate, DT_SAMPLE_FMT_FLT, row.channels, row.layout);
        std::vector<float> source;
        // Channel c takes noise channel c % 2, so six channels repeat left, right, left, right,
        // left, right, and mono takes the left.
        for (size_t i = 0; i + 2 <= noise.size(); i += 2)
            for (int c = 0; c < row.channels; ++c)
                source.push_back(noise[i + c % 2]);
        audio_data_common packed(floats.get(), reinterpret_cast<uint8_t*>(source.data()),
                                 source.size() * sizeof(float), audio_data_common::borrow);
        // Converts the packed float noise into the row's format, giving the block the filter must
        // hand back in that same format.
        const audio_data_ptr block =
            audio_convert_utils::create_resample_convert(format.get(), floats.get())->convert(&packed);

        audio_filter_ptr filter = filter_at(*format, 0.5);
        EXPECT_EQ(filter->get_output_audio_format()->get_sample_format(), row.format);
        filter->push_back(block.get());
        ASSERT_EQ(filter->get_samples_count(), block->get_samples_count());
        const audio_data_ptr out = filter->pop_front(block->get_samples_count());
        EXPECT_EQ(out->get_sample_format(), row.format);
        EXPECT_EQ(out->get_channels_count(), row.channels);
        EXPECT_EQ(out->get_channel_layout(), row.layout);
        EXPECT_EQ(out->get_samples_count(), block->get_samples_count());
        // Popping every sample leaves the filter empty.
        EXPECT_EQ(filter->get_samples_count(), 0);

        const std::vector<float> before = qmtest::audio::to_floats(*block);
        const std::vector<float> after = qmtest::audio::to_floats(*out);
        ASSERT_EQ(before.size(), after.size());
        double worst = 0;
        for (size_t i = 0; i < before.size(); ++i)
            worst = std::max(worst, std::fabs(after[i] - 0.5 * before[i]));
        // One step of the sample type, and a little more for 8 bits.
        EXPECT_LE(worst, row.format == DT_SAMPLE_FMT_U8 ? 1.5 / 128 : 1.0 / 32768);
    }
}

// 16-bit sound through the filter against the ffmpeg tool's volume filter.
TEST(AudioFilterAmplify, MatchesTheFfmpegToolsVolumeOn16BitSound) {
    // The fixture's raw s16le bytes as the ffmpeg tool decodes them, with nothing applied.
    const std::string bytes =
        output_about("ffmpeg -nostdin -v error -i " + quoted(fixture("tone_s16.wav")) + " -f s16le -",
                     fixture("tone_s16.wav"));
    // Two bytes per sample.
    std::vector<int16_t> in(bytes.size() / 2);
    std::memcpy(in.data(), bytes.data(), in.size() * 2);
    const std::string expected_bytes = tool_volume("tone_s16.wav", 0.5, "s16le");
    std::vector<int16_t> expected(expected_bytes.size() / 2);
    std::memcpy(expected.data(), expected_bytes.data(), expected.size() * 2);

    const audio_format_ptr format = audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, 3);
    audio_filter_ptr filter = filter_at(*format, 0.5);
    push(*filter, *format, in);
    const std::vector<int16_t> out = pop_all<int16_t>(*filter);
    ASSERT_EQ(out.size(), expected.size());
    int worst = 0;
    for (size_t i = 0; i < out.size(); ++i)
        worst = std::max(worst, std::abs(out[i] - expected[i]));
    // A difference of one step is allowed for rounding.
    EXPECT_LE(worst, 1) << "differences beyond rounding";
}

TEST(AudioFilterAmplify, ApplyReadsGainAndKeepsItWhenItCannot) {
    const struct {
        const char* text;  // null: no "gain" in the set
        bool valid;
        double gain;
    } table[] = {
        {"0.25", true, 0.25},
        {"0,25", true, 0.25},  // decimal comma
        {"3", true, 3},
        {"-0.5", true, -0.5},
        {nullptr, false, 0},
        {"", false, 0},
        {"loud", false, 0},
        {"0.5x", false, 0},
    };
    const audio_format_ptr format = stereo_float();
    for (const auto& row : table) {
        SCOPED_TRACE(row.text ? std::string("\"") + row.text + "\"" : std::string("absent"));
        // Every row starts from a filter at gain 0.5, the value a failed `apply` must keep.
        audio_filter_ptr filter = filter_at(*format, 0.5);
        const media_settings_ptr settings = media_settings::create();
        if (row.text)
            settings->set_param("gain", row.text);
        // Set on every row, yet outputs only ever reflect "gain", so "volume" is ignored.
        settings->set_param("volume", "2");
        if (row.valid)
            EXPECT_NO_THROW(filter->apply(settings.get()));
        else
            EXPECT_THROW(filter->apply(settings.get()), boost::bad_lexical_cast);
        push(*filter, *format, std::vector<float>{0.2f, -0.1f});
        const std::vector<float> out = pop_all<float>(*filter);
        // For example, 0.2 at the kept gain of 0.5 gives 0.1.
        const double gain = row.valid ? row.gain : 0.5;
        EXPECT_FLOAT_EQ(out[0], static_cast<float>(0.2f * gain));
        EXPECT_FLOAT_EQ(out[1], static_cast<float>(-0.1f * gain));
    }
    // No set: nothing changes.
    audio_filter_ptr filter = filter_at(*format, 0.5);
    // A null settings pointer keeps the current gain, so 0.2 still becomes 0.1.
    filter->apply(nullptr);
    push(*filter, *format, std::vector<float>{0.2f, -0.1f});
    EXPECT_FLOAT_EQ(pop_all<float>(*filter)[0], 0.1f);
}

// What is already filtered keeps its gain; the new gain meets what comes next.
TEST(AudioFilterAmplify, GainAppliesToWhatIsPushedAfterIt) {
    const audio_format_ptr format = stereo_float();
    audio_filter_ptr filter = filter_at(*format, 0.5);
    // This block is taken in at gain 0.5 and becomes 0.2, 0.2 before the gain changes.
    push(*filter, *format, std::vector<float>{0.4f, 0.4f});
    filter->apply(media_settings::create("gain", 2.0).get());
    push(*filter, *format, std::vector<float>{0.4f, 0.4f});
    const std::vector<float> out = pop_all<float>(*filter);
    // Exact equality holds because multiplying by 0.5 or 2 is exact in float: 0.4 becomes 0.2 and
    // 0.8.
    EXPECT_EQ(out, (std::vector<float>{0.2f, 0.2f, 0.8f, 0.8f}));
}

// Raw bytes skip the way in: they are taken as float samples, whatever the
// filter's format.
TEST(AudioFilterAmplify, RawBytesAreTakenAsFloatSamples) {
    const audio_format_ptr format = audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, 3);
    audio_filter_ptr filter = filter_at(*format, 0.5);
    const float samples[] = {0.5f, -0.25f};
    filter->push_back_raw(reinterpret_cast<const uint8_t*>(samples), sizeof samples);
    // 0.5 × 0.5 = 0.25, and in S16 0.25 × 32768 gives 8192. Likewise -0.25 × 0.5 = -0.125 gives
    // -4096.
    EXPECT_EQ(pop_all<int16_t>(*filter), (std::vector<int16_t>{8192, -4096}));
}

TEST(AudioFilterAmplify, RefusesFormatsItCannotConvert) {
    // A null format throws `invalid_pointer`; a format with zero channels throws the general
    // `dt_error`.
    EXPECT_THROW(audio_filters_utils::create_amplify(nullptr), errors::invalid_pointer);
    const audio_format_ptr no_channels = audio_format::create(44100, DT_SAMPLE_FMT_S16, 0, 0);
    EXPECT_THROW(audio_filters_utils::create_amplify(no_channels.get()), errors::dt_error);
}
