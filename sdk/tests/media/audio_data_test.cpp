/*
 * Tests audio_data_common and audio_data_common_impl. It covers the borrow, adopt and copy
 * ownership modes and how the sample count follows from the byte size and format. It also checks
 * get_data_at against FFmpeg's own layout of packed and planar buffers, building blocks from
 * decoder descriptions, and refusing sample formats outside the supported table. Ownership tests
 * rely on sanitizers to report leaks or double frees, since a wrong free shows no difference in
 * the assertions.
 */
#include <cstring>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/samplefmt.h>
}

#include "ffmpeg/ff_decoder_info.h"
#include "media/audio_data_common.h"
#include "media/audio_format.h"
#include "media/decoder_info.h"

using namespace quillmark;
using namespace quillmark::media;

namespace {

// Counts from 1, so the first bytes are never zero.
std::vector<uint8_t> counting_bytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), uint8_t(1));
    return bytes;
}

TEST(AudioDataCommon, BorrowsAdoptsOrCopiesTheBuffer) {
    audio_format_ptr format = audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, 3);
    std::vector<uint8_t> source = counting_bytes(64);

    audio_data_common borrowed(format.get(), source.data(), source.size(), audio_data_common::borrow);
    // Borrowing keeps the caller's pointer.
    EXPECT_EQ(borrowed.get_raw_data(), source.data());

    // Allocated by alloc_buffer so that the adopting block can free it itself.
    uint8_t* adopted_buffer = audio_data_common::alloc_buffer(64);
    std::memcpy(adopted_buffer, source.data(), 64);
    {
        audio_data_common adopted(format.get(), adopted_buffer, 64, audio_data_common::adopt);
        EXPECT_EQ(adopted.get_raw_data(), adopted_buffer);
    }  // freed by the block; the sanitizers see a double free or a leak otherwise

    // Copy mode gets its own buffer: clearing the source afterwards leaves the copy's counting
    // bytes intact.
    audio_data_common copied(format.get(), source.data(), source.size(), audio_data_common::copy);
    EXPECT_NE(copied.get_raw_data(), source.data());
    source.assign(64, 0);
    EXPECT_EQ(std::vector<uint8_t>(copied.get_raw_data(), copied.get_raw_data() + 64), counting_bytes(64));

    for (const audio_data* block :
         {static_cast<const audio_data*>(&borrowed), static_cast<const audio_data*>(&copied)}) {
        EXPECT_EQ(block->get_raw_size(), 64);
        // S16 stereo aligns samples on 2 × 2 = 4 bytes, so 64 bytes are 16 samples.
        EXPECT_EQ(block->get_samples_count(), 16);
        EXPECT_EQ(block->get_sample_align(), 4);
        EXPECT_EQ(block->get_sample_format(), DT_SAMPLE_FMT_S16);
        EXPECT_EQ(block->get_channels_count(), 2);
        EXPECT_EQ(block->get_channel_layout(), 3);
        EXPECT_EQ(block->get_bits_per_sample(), 16);
    }
}

TEST(AudioDataCommon, CopyFromNothingOwnsAnUninitialisedBuffer) {
    audio_format_ptr format = audio_format::create(8000, DT_SAMPLE_FMT_U8, 1);
    // Copying from null allocates the 16 bytes without filling them; the memset below makes them
    // defined.
    audio_data_common block(format.get(), nullptr, 16, audio_data_common::copy);
    ASSERT_NE(block.get_raw_data(), nullptr);
    EXPECT_EQ(block.get_raw_size(), 16);
    EXPECT_EQ(block.get_samples_count(), 16);
    // lock_data gives a writable pointer, and unlock_data follows once writing is done.
    std::memset(block.lock_data(), 0x7f, 16);  // writable, and the sanitizer checks all 16 bytes
    block.unlock_data();
    EXPECT_EQ(block.get_raw_data()[15], 0x7f);
}

// The sample count is whole samples across all channels; a tail is ignored.
TEST(AudioDataCommon, CountsWholeSamplesPerChannel) {
    const struct {
        dt_sample_format_t format;
        int channels;
        size_t bytes;
        int samples;
    } table[] = {{DT_SAMPLE_FMT_S16, 2, 10, 2},   {DT_SAMPLE_FMT_S16, 2, 3, 0}, {DT_SAMPLE_FMT_FLTP, 2, 8192, 1024},
                 {DT_SAMPLE_FMT_DBL, 6, 480, 10}, {DT_SAMPLE_FMT_U8P, 1, 7, 7}, {DT_SAMPLE_FMT_S32, 3, 0, 0},
                 {DT_SAMPLE_FMT_S16, 0, 10, 0}};  // no channels: no sample align, no samples
    // Whole samples are the byte count over the alignment. For example, S16 stereo aligns on 4
    // bytes, so 10 bytes give 2 samples and 2 spare bytes; DBL with 6 channels aligns on 48 bytes,
    // so 480 bytes give 10.
    for (const auto& row : table) {
        SCOPED_TRACE(audio_sample_format(row.format) + " x" + std::to_string(row.channels) + " " +
                     std::to_string(row.bytes));
        std::vector<uint8_t> bytes(row.bytes);
        audio_format_ptr format = audio_format::create(48000, row.format, row.channels);
        audio_data_common block(format.get(), bytes.data(), bytes.size(), audio_data_common::borrow);
        EXPECT_EQ(block.get_samples_count(), row.samples);
        EXPECT_EQ(block.get_raw_size(), static_cast<int>(row.bytes));
    }
}

TEST(AudioDataCommon, AnUnknownOwnershipInstallsNoBuffer) {
    audio_format_ptr format = audio_format::create(48000, DT_SAMPLE_FMT_S16, 2);
    uint8_t bytes[8] = {};
    // The ownership value 7 is not a mode, so no buffer is installed.
    audio_data_common block(format.get(), bytes, sizeof bytes, static_cast<audio_data_common::OwnBuffer>(7));
    EXPECT_EQ(block.get_raw_data(), nullptr);
    EXPECT_EQ(block.get_raw_size(), 0);
    EXPECT_EQ(block.get_samples_count(), 0);
}

// Sample i of channel c, against FFmpeg's own layout of packed and planar buffers.
TEST(AudioDataCommon, DataAtPointsAtOneSampleValue) {
    for (dt_sample_format_t f : {DT_SAMPLE_FMT_S16, DT_SAMPLE_FMT_FLTP, DT_SAMPLE_FMT_S32P, DT_SAMPLE_FMT_DBL}) {
        SCOPED_TRACE(audio_sample_format(f));
        const int channels = 3, samples = 5;
        audio_format_ptr format = audio_format::create(48000, f, channels);
        // Copy from null allocates the size of 5 samples, as audio_format::size_bytes gives it.
        audio_data_common block(format.get(), nullptr, audio_format::size_bytes(format.get(), samples),
                                audio_data_common::copy);
        uint8_t* planes[8] = {};
        int line_size = 0;
        // With alignment 1, av_samples_fill_arrays lays FFmpeg's plane pointers over the block's
        // own buffer; the format is cast straight to AVSampleFormat.
        ASSERT_GE(av_samples_fill_arrays(planes, &line_size, block.lock_data(), channels, samples,
                                         static_cast<AVSampleFormat>(f), 1),
                  0);
        const int bytes = audio_sample_format_bytes(f);
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < samples; ++i) {
                // Planar: plane c plus i samples. Packed: plane 0 plus (i × channels + c) samples.
                const uint8_t* expected = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(f))
                                              ? planes[c] + i * bytes
                                              : planes[0] + (i * channels + c) * bytes;
                EXPECT_EQ(block.get_data_at(c, i), expected) << "channel " << c << " sample " << i;
            }
        }
    }
}

TEST(AudioDataCommon, AnEmptyBlockHasNoFormat) {
    audio_data_common block;
    EXPECT_EQ(block.get_raw_data(), nullptr);
    EXPECT_EQ(block.get_sample_format(), DT_SAMPLE_FMT_NONE);
    EXPECT_EQ(block.get_raw_size(), 0);
    EXPECT_EQ(block.get_samples_count(), 0);
    EXPECT_EQ(block.get_channels_count(), 0);
    EXPECT_EQ(block.get_data_at(0, 0), nullptr);
}

TEST(AudioDataCommon, TakesItsPropertiesFromADecoderDescription) {
    // The plain description has no block alignment: a block of it counts no samples.
    audio_decoder_info_ptr simple = audio_decoder_info::create(DT_CODEC_ID_AAC, 44100, 2, nullptr, 0);
    audio_data_common block(simple.get());
    EXPECT_EQ(block.get_sample_format(), DT_SAMPLE_FMT_S16);
    EXPECT_EQ(block.get_channels_count(), 2);
    // An S16 stereo description aligns samples on 4 bytes.
    EXPECT_EQ(block.get_sample_align(), 4);
    EXPECT_EQ(block.get_samples_count(), 0);
    EXPECT_EQ(block.get_raw_data(), nullptr);
}

TEST(AudioDataCommon, RefusesSampleFormatsOutsideTheTable) {
    // A description may carry any FFmpeg sample format, S64 and "none" among them.
    for (AVSampleFormat f : {AV_SAMPLE_FMT_NONE, AV_SAMPLE_FMT_S64, AV_SAMPLE_FMT_S64P}) {
        AVCodecParameters* parameters = avcodec_parameters_alloc();
        parameters->codec_type = AVMEDIA_TYPE_AUDIO;
        parameters->format = f;
        parameters->sample_rate = 44100;
        av_channel_layout_default(&parameters->ch_layout, 2);
        auto info = ff_audio_decoder_info::create(parameters);
        avcodec_parameters_free(&parameters);
        // Each of these formats throws invalid_format, both from the block constructor and from
        // audio_format::create.
        EXPECT_THROW(audio_data_common block(info.get()), audio_format::invalid_format);
        EXPECT_THROW(audio_format::create(info.get()), audio_format::invalid_format);
    }
    audio_data_common_impl impl;
    // set_properties refuses the format value 10 in the same way.
    EXPECT_THROW(impl.set_properties(44100, 2, static_cast<dt_sample_format_t>(10), 16, 0),
                 audio_format::invalid_format);
    EXPECT_THROW(audio_data_common(nullptr, nullptr, 0, audio_data_common::borrow), errors::invalid_pointer);
}

TEST(AudioDataCommonImpl, ReplacesAndGrowsItsBuffer) {
    std::vector<uint8_t> first = counting_bytes(12);
    audio_data_common_impl impl;
    impl.set_properties(48000, 2, DT_SAMPLE_FMT_S16, 4, 3);
    // With these properties, 12 borrowed bytes count as 3 samples.
    impl.set_buffer(first.data(), first.size(), audio_data_common::borrow);
    EXPECT_EQ(impl.get_samples_count(), 3);

    // Growing moves the samples into a buffer of the block's own.
    impl.resize(40);
    EXPECT_NE(impl.get_raw_data(), first.data());
    EXPECT_EQ(impl.get_raw_size(), 12);
    EXPECT_EQ(std::vector<uint8_t>(impl.get_raw_data(), impl.get_raw_data() + 12), counting_bytes(12));
    const uint8_t* grown = impl.get_raw_data();
    // A smaller request keeps the same buffer.
    impl.resize(20);  // already large enough
    EXPECT_EQ(impl.get_raw_data(), grown);

    // An unknown mode keeps the buffer and counts all of it.
    impl.set_buffer(nullptr, 0, static_cast<audio_data_common::OwnBuffer>(9));
    EXPECT_EQ(impl.get_raw_data(), grown);
    EXPECT_EQ(impl.get_raw_size(), 40);
    EXPECT_EQ(impl.get_samples_count(), 10);

    // The grown buffer is freed when replaced; the sanitizers check it.
    impl.set_buffer(first.data(), 8, audio_data_common::copy);
    EXPECT_EQ(impl.get_samples_count(), 2);
    uint8_t* adopted = audio_data_common::alloc_buffer(4);
    // Adopting a 4-byte buffer keeps its pointer and gives 1 sample.
    impl.set_buffer(adopted, 4, audio_data_common::adopt);
    EXPECT_EQ(impl.get_raw_data(), adopted);
    EXPECT_EQ(impl.get_samples_count(), 1);
}

}  // namespace
