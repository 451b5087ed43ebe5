/*
 * Tests the audio_convert objects made by audio_convert_utils::create_resample_convert. A table of
 * conversions is checked against ffmpeg converting the same generated sine, by output length and
 * by signal-to-noise ratio; other tests cover pass-through for equal formats, held-back samples
 * released by flush, raw pushes, refused block formats and construction errors. convert_all feeds
 * the input in alternating pieces of 1000 and 333 samples, flushes, and pops everything. planes_of
 * rearranges ffmpeg's interleaved input for planar input formats, and interleaved reads the result
 * back as interleaved floats for comparison. The oracle test runs the ffmpeg command line through
 * output_of and uses a temporary directory for its input file.
 */
#include <cstring>
#include <string>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <boost/pointer_cast.hpp>
#include <gtest/gtest.h>

#include "audio_support.h"
#include "ffmpeg/ff_swresample.h"
#include "media/audio_convert_utils.h"
#include "media/audio_data_common.h"

using namespace quillmark;
using namespace quillmark::media;
using namespace qmtest;
using namespace qmtest::audio;

namespace {

// Interleaved floats of a block in one of the formats the tests produce.
std::vector<float> interleaved(const audio_data& block) {
    // Reads each channel's samples into interleaved order, whatever the layout of the block.
    const int channels = block.get_channels_count();
    const int count = block.get_samples_count();
    std::vector<float> out(static_cast<size_t>(count) * channels);
    const uint8_t* raw = block.get_raw_data();
    for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < count; ++i) {
            float& value = out[static_cast<size_t>(i) * channels + c];
            switch (block.get_sample_format()) {
                case DT_SAMPLE_FMT_FLT: std::memcpy(&value, raw + (i * channels + c) * 4, 4); break;
                // Planar floats: channel c's plane starts at c × count samples.
                case DT_SAMPLE_FMT_FLTP: std::memcpy(&value, raw + (c * count + i) * 4, 4); break;
                case DT_SAMPLE_FMT_S16:
                case DT_SAMPLE_FMT_S16P: {
                    const bool planar = block.get_sample_format() == DT_SAMPLE_FMT_S16P;
                    int16_t sample;
                    std::memcpy(&sample, raw + (planar ? c * count + i : i * channels + c) * 2, 2);
                    // S16 values are scaled by 1/32768 into the range −1 to just under 1, so they
                    // compare with ffmpeg's f32le output.
                    value = sample / 32768.0f;
                    break;
                }
                // Any other format is flagged, and the output read so far is returned.
                default: ADD_FAILURE() << "unexpected output format"; return out;
            }
        }
    }
    return out;
}

// The planes of interleaved bytes, one after another.
std::string planes_of(const std::string& packed, int channels, int sample_bytes) {
    // count is the number of samples per channel. For example, 8 bytes of 2-channel S16 give count
    // 2, and sample 1 of channel 0 moves from packed offset 4 to planar offset 2.
    const size_t count = packed.size() / (channels * sample_bytes);
    std::string planar(packed.size(), '\0');
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            std::memcpy(&planar[(c * count + i) * sample_bytes], &packed[(i * channels + c) * sample_bytes],
                        sample_bytes);
    return planar;
}

// Converts `input` pushed in blocks of irregular sizes, flushes, and pops
// everything.
audio_data_ptr convert_all(audio_convert& converter, const audio_format& in, const std::string& input) {
    // Bytes of one channel's sample, taken as the sample alignment over the channel count: 4 / 2 =
    // 2 for S16 stereo.
    const int sample_bytes = static_cast<int>(in.get_sample_align() / in.get_channels_count());
    const bool planar = audio_sample_format_planar(in.get_sample_format());
    const std::string packed_view = planar ? std::string() : input;
    const size_t total = input.size() / in.get_sample_align();
    std::vector<audio_data_ptr> taken;
    for (size_t done = 0, step = 0; done < total; ++step) {
        // Even steps take 1000 samples and odd steps take 333; the last piece is cut to what
        // remains.
        const size_t n = std::min<size_t>(step % 2 ? 333 : 1000, total - done);
        std::string part;
        if (planar) {
            // For planar input, each piece gathers n samples from every channel's plane of the
            // whole input and lays them out plane after plane.
            for (int c = 0; c < in.get_channels_count(); ++c)
                part.append(input, (c * total + done) * sample_bytes, n * sample_bytes);
        } else {
            part = input.substr(done * in.get_sample_align(), n * in.get_sample_align());
        }
        // Borrows part, which stays alive until push_back has returned.
        audio_data_common block(&in, reinterpret_cast<uint8_t*>(&part[0]), part.size(), audio_data_common::borrow);
        converter.push_back(&block);
        done += n;
    }
    // Flushing before popping collects the samples the resampler still holds.
    converter.flush();
    return converter.pop_front(converter.get_samples_count());
}

// Each conversion against ffmpeg converting the same input: the whole
// signal, the filter's tail included, and so the same length.
TEST(AudioConvertOracle, MatchesFfmpegOverTheWholeSignal) {
    const struct {
        const char* name;
        int in_rate;
        dt_sample_format_t in_format;
        int in_channels;
        const char* ffmpeg_in;  // raw format of the input for ffmpeg
        int out_rate;
        dt_sample_format_t out_format;
        int out_channels;
        int64_t out_layout;
    } table[] = {
        {"48k S16 to 44.1k FLT", 48000, DT_SAMPLE_FMT_S16, 2, "s16le", 44100, DT_SAMPLE_FMT_FLT, 2, 3},
        // Planar output with a rate change, as the MP3 encoder wants.
        {"96k FLT to 44.1k FLTP", 96000, DT_SAMPLE_FMT_FLT, 2, "f32le", 44100, DT_SAMPLE_FMT_FLTP, 2, 3},
        {"44.1k S16 to 48k S16P", 44100, DT_SAMPLE_FMT_S16, 2, "s16le", 48000, DT_SAMPLE_FMT_S16P, 2, 3},
        {"22.05k U8 mono to 48k S16 stereo", 22050, DT_SAMPLE_FMT_U8, 1, "u8", 48000, DT_SAMPLE_FMT_S16, 2, 3},
        {"48k FLTP 5.1 to 44.1k FLT stereo", 48000, DT_SAMPLE_FMT_FLTP, 6, "f32le", 44100, DT_SAMPLE_FMT_FLT, 2, 3},
        {"44.1k S16 to 44.1k S16P", 44100, DT_SAMPLE_FMT_S16, 2, "s16le", 44100, DT_SAMPLE_FMT_S16P, 2, 3},
        // The flush hands out far more than 1024 bytes here.
        {"8k S16 to 96k FLT", 8000, DT_SAMPLE_FMT_S16, 2, "s16le", 96000, DT_SAMPLE_FMT_FLT, 2, 3},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        const std::string rate = std::to_string(row.in_rate), channels = std::to_string(row.in_channels);
        qmtest::TempDir folder("qm-convert");
        const std::string source = (folder.path() / "in.raw").string();
        // Generates a 1.3-second 997 Hz sine at the input rate and channel count, as raw
        // interleaved data in ffmpeg_in's format.
        output_of("ffmpeg -nostdin -v error -f lavfi -i 'sine=frequency=997:sample_rate=" + rate +
                  ":duration=1.3' -ac " + channels + " -f " + row.ffmpeg_in + " -y " + quoted(source));
        std::string input = qmtest::read_file(source);
        // 1 byte for U8, 2 for S16, and 4 for the float formats of the table.
        const int sample_bytes = row.in_format == DT_SAMPLE_FMT_U8 ? 1 : row.in_format == DT_SAMPLE_FMT_S16 ? 2 : 4;
        // ffmpeg writes interleaved bytes, so planar inputs are rearranged into planes first.
        if (audio_sample_format_planar(row.in_format))
            input = planes_of(input, row.in_channels, sample_bytes);

        audio_format_ptr in = audio_format::create(row.in_rate, row.in_format, row.in_channels);
        audio_format_ptr out = audio_format::create(row.out_rate, row.out_format, row.out_channels, row.out_layout);
        audio_convert_ptr converter = audio_convert_utils::create_resample_convert(out.get(), in.get());
        audio_data_ptr converted = convert_all(*converter, *in, input);
        EXPECT_EQ(converted->get_sample_format(), row.out_format);

        // The reference is ffmpeg converting the same file to the output rate and channel count as
        // interleaved f32le.
        const std::vector<float> reference = floats_of(
            output_of("ffmpeg -nostdin -v error -f " + std::string(row.ffmpeg_in) + " -ar " + rate + " -ac " +
                      channels + " -i " + quoted(source) + " -ar " + std::to_string(row.out_rate) + " -ac " +
                      std::to_string(row.out_channels) + " -f f32le -"));
        const std::vector<float> ours = interleaved(*converted);
        // ffmpeg flushes the same libswresample: without our flush the last
        // 16 or so samples would be missing.
        EXPECT_EQ(ours.size(), reference.size());
        // Besides the equal length, the result must stay within 60 dB of ffmpeg's output.
        EXPECT_GE(snr_db(ours, reference), 60.0);
    }
}

TEST(AudioConvertFactory, EqualFormatsPassBlocksThrough) {
    audio_format_ptr format = audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, 3);
    audio_convert_ptr converter = audio_convert_utils::create_resample_convert(format.get(), format.get());
    // Equal formats give a converter that is not an ff_swresample.
    EXPECT_FALSE(boost::dynamic_pointer_cast<ff_swresample>(converter));
    std::vector<uint8_t> bytes(4096);
    // The values i × 7 wrap modulo 256, so no run of bytes repeats a plain count.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    audio_data_common block(format.get(), bytes.data(), bytes.size(), audio_data_common::borrow);
    audio_data_ptr out = converter->convert(&block);
    EXPECT_EQ(std::vector<uint8_t>(out->get_raw_data(), out->get_raw_data() + out->get_raw_size()), bytes);
    // The pass-through holds nothing back, so flushing adds no samples.
    converter->flush();
    EXPECT_EQ(converter->get_samples_count(), 0);

    // Layouts are compared as stored: 0 and 3 both mean stereo, yet convert.
    audio_format_ptr unlaid = audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, 0);
    audio_convert_ptr relabel = audio_convert_utils::create_resample_convert(unlaid.get(), format.get());
    // A different stored layout makes an ff_swresample, yet its output bytes equal the input
    // bytes.
    EXPECT_TRUE(boost::dynamic_pointer_cast<ff_swresample>(relabel));
    out = relabel->convert(&block);
    EXPECT_EQ(std::vector<uint8_t>(out->get_raw_data(), out->get_raw_data() + out->get_raw_size()), bytes);
}

TEST(AudioConvertResample, HeldBackSamplesComeOutWithTheFlush) {
    audio_format_ptr in = audio_format::create(48000, DT_SAMPLE_FMT_S16, 2, 3);
    audio_format_ptr out = audio_format::create(44100, DT_SAMPLE_FMT_FLT, 2, 3);
    audio_convert_ptr converter = audio_convert_utils::create_resample_convert(out.get(), in.get());
    std::vector<uint8_t> silence(1024 * 4);
    audio_data_common block(in.get(), silence.data(), silence.size(), audio_data_common::borrow);
    // Some samples are held back, so the first output never goes beyond the expected total of 941.
    const int first = converter->convert(&block)->get_samples_count();
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 941);
    converter->flush();
    // 1024 x 44100 / 48000 = 940.8
    EXPECT_NEAR(first + converter->get_samples_count(), 941, 1);
    // A second flush adds no more samples.
    converter->flush();
    EXPECT_NEAR(first + converter->get_samples_count(), 941, 1);
}

TEST(AudioConvertResample, FlushWithNothingHeldAddsNothing) {
    audio_format_ptr in = audio_format::create(48000, DT_SAMPLE_FMT_FLT, 2, 3);
    audio_format_ptr out = audio_format::create(44100, DT_SAMPLE_FMT_FLTP, 2, 3);
    audio_convert_ptr converter = audio_convert_utils::create_resample_convert(out.get(), in.get());
    EXPECT_NO_THROW(converter->flush());
    EXPECT_EQ(converter->get_samples_count(), 0);
}

TEST(AudioConvertResample, RawBytesAreTakenAsConverted) {
    audio_format_ptr in = audio_format::create(48000, DT_SAMPLE_FMT_S16, 2, 3);
    audio_format_ptr out = audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, 3);
    audio_convert_ptr converter = audio_convert_utils::create_resample_convert(out.get(), in.get());
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    // Raw bytes are taken as already converted: 8 bytes are 2 S16 stereo samples, popped back
    // unchanged.
    converter->push_back_raw(bytes.data(), bytes.size());
    audio_data_ptr popped = converter->pop_front(2);
    EXPECT_EQ(std::vector<uint8_t>(popped->get_raw_data(), popped->get_raw_data() + popped->get_raw_size()), bytes);
}

TEST(AudioConvertResample, RefusesBlocksInAnotherFormat) {
    audio_format_ptr in = audio_format::create(48000, DT_SAMPLE_FMT_S16, 2, 3);
    audio_format_ptr out = audio_format::create(44100, DT_SAMPLE_FMT_FLT, 2, 3);
    audio_format_ptr other = audio_format::create(48000, DT_SAMPLE_FMT_FLT, 2, 3);
    audio_convert_ptr converter = audio_convert_utils::create_resample_convert(out.get(), in.get());
    std::vector<uint8_t> bytes(800);
    audio_data_common block(other.get(), bytes.data(), bytes.size(), audio_data_common::borrow);
    // The converter expects S16 input, so a FLT block throws invalid_format and leaves nothing
    // queued.
    EXPECT_THROW(converter->push_back(&block), audio_buffer::invalid_format);
    EXPECT_EQ(converter->get_samples_count(), 0);
}

TEST(AudioConvertResample, PairsLibswresampleRefusesFailAtConstruction) {
    audio_format_ptr out = audio_format::create(44100, DT_SAMPLE_FMT_FLT, 2, 3);
    audio_format_ptr no_channels = audio_format::create(48000, DT_SAMPLE_FMT_S16, 0);
    audio_format_ptr no_rate = audio_format::create(0, DT_SAMPLE_FMT_S16, 2, 3);
    for (const audio_format_ptr& in : {no_channels, no_rate}) {
        // Zero channels or a zero rate makes construction throw ff_swresample::error, carrying
        // both the failing API function and an errno.
        try {
            audio_convert_utils::create_resample_convert(out.get(), in.get());
            ADD_FAILURE() << "made a converter";
        } catch (const ff_swresample::error& e) {
            EXPECT_TRUE(boost::get_error_info<boost::errinfo_api_function>(e));
            EXPECT_TRUE(boost::get_error_info<boost::errinfo_errno>(e));
        }
    }
    // A null input format throws invalid_pointer.
    EXPECT_THROW(audio_convert_utils::create_resample_convert(out.get(), nullptr), errors::invalid_pointer);
}

}  // namespace
