#pragma once
// Helpers of the audio tests: samples from the ffmpeg command line as the
// oracle, our own decoding through the library, and ways to compare the two.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "media/audio_convert_utils.h"
#include "media/audio_data.h"
#include "media/audio_decoder.h"
#include "media/audio_format.h"
#include "media/media_splitter_creator.h"
#include "media_test_support.h"

namespace qmtest {
namespace audio {

inline std::vector<float> floats_of(const std::string& bytes) {
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// What ffmpeg decodes from the file's first audio stream, as interleaved
// floats; `options` go before the output (e.g. "-ar 48000 -ac 2").
inline std::vector<float> ffmpeg_floats(const boost::filesystem::path& file, const std::string& options = "") {
    return floats_of(ffmpeg_audio(file, options + " -c:a pcm_f32le -f f32le"));
}

// A block's samples as interleaved floats, whatever its format.
inline std::vector<float> to_floats(const quillmark::media::audio_data& block) {
    using namespace quillmark::media;
    std::vector<float> samples;
    const int channels = block.get_channels_count();
    const int count = block.get_samples_count();
    if (count == 0)
        return samples;
    const int64_t layout = block.get_channel_layout();
    audio_format_ptr from = audio_format::create(48000, block.get_sample_format(), channels, layout);
    audio_format_ptr to = audio_format::create(48000, DT_SAMPLE_FMT_FLT, channels, layout);
    audio_convert_ptr converter = audio_convert_utils::create_resample_convert(to.get(), from.get());
    audio_data_ptr converted = converter->convert(&block);
    samples.resize(static_cast<size_t>(converted->get_samples_count()) * channels);
    std::memcpy(samples.data(), converted->get_raw_data(), samples.size() * sizeof(float));
    return samples;
}

inline void append(std::vector<float>& to, const std::vector<float>& samples) {
    to.insert(to.end(), samples.begin(), samples.end());
}

// Signal-to-noise ratio of `ours` against `reference` over their common
// length, in dB; a large number for identical signals.
inline double snr_db(const std::vector<float>& ours, const std::vector<float>& reference) {
    double signal = 0, noise = 0;
    const size_t n = std::min(ours.size(), reference.size());
    for (size_t i = 0; i < n; ++i) {
        signal += double(reference[i]) * reference[i];
        noise += (double(ours[i]) - reference[i]) * (double(ours[i]) - reference[i]);
    }
    return noise == 0 ? 1000.0 : 10 * std::log10(signal / noise);
}

inline float max_difference(const std::vector<float>& a, const std::vector<float>& b) {
    float worst = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

// A demuxer over a file and the index and description of its first audio
// stream.
struct audio_input {
    quillmark::media::media_splitter_ptr splitter;
    int index = -1;
    quillmark::media::decoder_info_ptr info;

    explicit audio_input(const boost::filesystem::path& file) {
        using namespace quillmark::media;
        splitter = media_splitter_creator::create(file.string().c_str());
        for (unsigned i = 0; i < splitter->get_file_info()->get_streams_count() && index < 0; ++i) {
            info = splitter->get_stream_info(i)->get_decoder_info();
            if (info->get_codec_type() == DT_MEDIA_TYPE_AUDIO)
                index = static_cast<int>(i);
        }
        if (index < 0)
            throw std::runtime_error("no audio in " + file.string());
    }

    const quillmark::media::audio_decoder_info* audio_info() const {
        return dynamic_cast<const quillmark::media::audio_decoder_info*>(info.get());
    }

    // The next packet of the audio stream; null at the end.
    quillmark::media::media_packet_ptr next() {
        while (quillmark::media::media_packet_ptr packet = splitter->read_packet())
            if (packet->get_stream_index() == index)
                return packet;
        return quillmark::media::media_packet_ptr();
    }
};

// The file's first audio stream through the demuxer and the decoder, as
// interleaved floats; drained at the end unless told otherwise.
struct decoded {
    std::vector<float> samples;
    int channels = 0;
    quillmark::media::audio_format_ptr format;
};

inline decoded decode_file(const boost::filesystem::path& file, bool drain = true) {
    using namespace quillmark::media;
    audio_input input(file);
    audio_decoder_ptr decoder = audio_decoder::create(input.audio_info());
    decoded result;
    result.format = decoder->get_output_format();
    result.channels = result.format->get_channels_count();
    while (media_packet_ptr packet = input.next()) {
        audio_data_ptr block = decoder->decode(packet);
        EXPECT_EQ(block->get_sample_format(), result.format->get_sample_format());
        append(result.samples, to_floats(*block));
    }
    if (drain)
        append(result.samples, to_floats(*decoder->drain()));
    return result;
}

}  // namespace audio
}  // namespace qmtest
