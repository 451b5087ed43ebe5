// qm_encode end to end: decode, encode with the registry's FFmpeg audio
// encoder, flush, mux; the files are probed and decoded as ffprobe and the
// ffmpeg tool do it and compared with what the ffmpeg tool itself makes.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ffmpeg_oracle.h"
#include "media_test_support.h"
#include "support/test_support.h"

using namespace qmtest;

namespace {

struct Row {
    const char* source;
    const char* codec;   // as asked for
    const char* format;  // FFmpeg muxer
    const char* suffix;
    int bitrate;
    // What the encoder's rules give and ffprobe must find.
    const char* codec_name;
    int rate;
    int channels;
    // Bit rate of the whole file, bit/s.
    int min_bitrate = 0;
    int max_bitrate = 0;
};

// A fraction of the target: constant-rate MP3 hits it, the average-rate
// encoders come near it on noise.
Row near(Row row, double low, double high) {
    const int target = std::min(row.bitrate, std::string(row.codec) == "libmp3lame" ? 320000 : row.bitrate);
    row.min_bitrate = static_cast<int>(target * low);
    row.max_bitrate = static_cast<int>(target * high);
    return row;
}

std::vector<Row> rows() {
    std::vector<Row> all;
    const int rates[] = {128000, 256000, 320000, 360000};
    for (int bitrate : rates) {
        const bool mp3 = bitrate != 360000;  // 360000 is asked of AAC and Vorbis only
        if (mp3) {
            all.push_back(near({"noise_48k_stereo.wav", "libmp3lame", "mp3", "mp3", bitrate, "mp3", 48000, 2}, 0.97, 1.04));
            // libmp3lame's nearest rate is 48 kHz.
            all.push_back(near({"noise_96k_stereo.wav", "libmp3lame", "mp3", "mp3", bitrate, "mp3", 48000, 2}, 0.97, 1.04));
            // MPEG 2.5 at 8 kHz tops out at 64 kbit/s.
            all.push_back({"noise_8k_mono.wav", "libmp3lame", "mp3", "mp3", bitrate, "mp3", 8000, 1, 56000, 72000});
        }
        all.push_back(near({"noise_48k_stereo.wav", "vorbis", "ogg", "ogg", bitrate, "vorbis", 48000, 2}, 0.9, 1.2));
        // libvorbis refuses these in bit-rate mode: its quality mode follows the
        // target only roughly (the ordering is checked below).
        all.push_back({"noise_96k_stereo.wav", "vorbis", "ogg", "ogg", bitrate, "vorbis", 96000, 2, 100000, 900000});
        // Neither libvorbis nor aac lists layouts: the rules give stereo.
        all.push_back({"noise_8k_mono.wav", "vorbis", "ogg", "ogg", bitrate, "vorbis", 8000, 2, 25000, 70000});
        all.push_back(near({"noise_48k_stereo.wav", "aac", "ipod", "m4a", bitrate, "aac", 48000, 2}, 0.9, 1.1));
        all.push_back(near({"noise_96k_stereo.wav", "aac", "ipod", "m4a", bitrate, "aac", 96000, 2}, 0.9, 1.1));
        // aac allows 6144 bits per channel and frame: 96 kbit/s for stereo at 8 kHz.
        all.push_back({"noise_8k_mono.wav", "aac", "ipod", "m4a", bitrate, "aac", 8000, 2, 30000, 96000});
    }
    // Other inputs: 5.1 is mixed down, 8-bit mono stays mono for MP3.
    all.push_back(near({"surround_51.m4a", "libmp3lame", "mp3", "mp3", 128000, "mp3", 48000, 2}, 0.95, 1.05));
    all.push_back(near({"tone_u8_mono.wav", "libmp3lame", "mp3", "mp3", 64000, "mp3", 22050, 1}, 0.9, 1.1));
    return all;
}

std::string row_name(const testing::TestParamInfo<Row>& info) {
    return identifier_of(std::string(info.param.source) + "_" + info.param.codec + "_" +
                         std::to_string(info.param.bitrate));
}

// What the checks read of an output: its stream's codec_name, sample_rate and
// channels, the container's bit_rate and duration.
std::map<std::string, std::string> output_fields(const std::string& file) {
    std::map<std::string, std::string> fields = oracle::stream_fields(file, 0);
    const std::map<std::string, std::string> container = oracle::container_fields(file);
    fields["bit_rate"] = container.at("bit_rate");
    fields["duration"] = container.at("duration");
    return fields;
}

// Seconds of sound decoded from the file, trimmed as the container says.
double decoded_seconds(const std::string& file, int rate) {
    return static_cast<double>(oracle::decoded_samples(file)) / rate;
}

// The longest frame of the codec at this rate, in seconds.
double frame_seconds(const Row& row) {
    const std::string name = row.codec_name;
    const int samples = name == "mp3" ? (row.rate <= 24000 ? 576 : 1152) : name == "aac" ? 1024 : 2048;
    return static_cast<double>(samples) / row.rate;
}

// The duration, as ffprobe gives it, of what the ffmpeg tool makes from the
// row's input with the row's codec, rate and channels at its default bit rate.
// The rows of one input and codec differ in bit rate alone: the file is made
// once for them all.
double reference_seconds(const Row& row, const std::string& input, const std::string& codec) {
    static std::map<std::string, double> made;
    const std::string key =
        input + "|" + codec + "|" + std::to_string(row.rate) + "|" + std::to_string(row.channels);
    const auto found = made.find(key);
    if (found != made.end()) return found->second;
    qmtest::TempDir folder("qm-encode-reference");
    const std::string reference = (folder.path() / (std::string("reference.") + row.suffix)).string();
    output_of("ffmpeg -nostdin -v error -y -i " + quoted(input) + " -c:a " + codec + " -ar " +
              std::to_string(row.rate) + " -ac " + std::to_string(row.channels) + " " + quoted(reference));
    return made[key] = oracle::format_duration(reference);
}

command_result encode(const std::string& input, const std::string& output, const std::string& arguments) {
    return run(quoted(tool("qm_encode")) + " " + quoted(input) + " " + quoted(output) + " " + arguments + " 2>&1");
}

class QmEncodeRoundTrip : public testing::TestWithParam<Row> {};

}  // namespace

TEST_P(QmEncodeRoundTrip, MatchesTheEncodersRulesAndKeepsEverySample) {
    const Row& row = GetParam();
    qmtest::TempDir folder("qm-encode");
    const std::string input = fixture(row.source);
    const std::string output = (folder.path() / (std::string("out.") + row.suffix)).string();

    const command_result result = encode(input, output,
                                         std::string("--codec ") + row.codec + " --format " + row.format +
                                             " --bitrate " + std::to_string(row.bitrate));
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("encoded\tcodec=" + std::string(row.codec) + "\trate=" + std::to_string(row.rate) +
                              "\tchannels=" + std::to_string(row.channels)),
              std::string::npos)
        << result.out;

    std::map<std::string, std::string> fields = output_fields(output);
    EXPECT_EQ(fields["codec_name"] + "," + fields["sample_rate"] + "," + fields["channels"],
              std::string(row.codec_name) + "," + std::to_string(row.rate) + "," + std::to_string(row.channels));
    const int bitrate = std::stoi(fields["bit_rate"]);
    EXPECT_GE(bitrate, row.min_bitrate);
    EXPECT_LE(bitrate, row.max_bitrate);

    // The flush lets nothing of the input go missing.
    const double source = oracle::format_duration(input);
    const double decoded = decoded_seconds(output, row.rate);
    EXPECT_GE(decoded, source - 1e-6);
    const double frame = frame_seconds(row);
    // Every container records where the samples end: Ogg and MP4 in their
    // headers, MP3 through the encoder delay and padding the muxer writes.
    EXPECT_LE(decoded, source + frame);

    // The file is as long as the one the ffmpeg tool makes from the same input.
    const std::string codec = std::string(row.codec) == "vorbis" ? "libvorbis" : row.codec;
    EXPECT_NEAR(std::stod(fields["duration"]), reference_seconds(row, input, codec), frame);
}

INSTANTIATE_TEST_SUITE_P(Files, QmEncodeRoundTrip, testing::ValuesIn(rows()), row_name);

TEST(QmEncode, VorbisQualityFollowsTheTarget) {
    // Where libvorbis refuses a bit rate, a higher target still gives a larger file.
    for (const char* source : {"noise_96k_stereo.wav", "noise_8k_mono.wav"}) {
        SCOPED_TRACE(source);
        qmtest::TempDir folder("qm-encode");
        int previous = 0;
        for (int bitrate : {128000, 256000, 320000, 360000}) {
            const std::string output = (folder.path() / (std::to_string(bitrate) + ".ogg")).string();
            ASSERT_EQ(encode(fixture(source), output,
                             "--codec vorbis --format ogg --bitrate " + std::to_string(bitrate))
                          .status,
                      0);
            const int measured = std::stoi(oracle::container_fields(output).at("bit_rate"));
            EXPECT_GT(measured, previous) << bitrate;
            previous = measured;
        }
    }
}

TEST(QmEncode, FailsWithAStatusAndAReason) {
    struct Case {
        const char* what;
        std::string arguments;
        int status;
        const char* reason;
    };
    qmtest::TempDir folder("qm-encode");
    const std::string out = quoted((folder.path() / "out.mp3").string());
    const std::string tone = quoted(fixture("tone_s16.wav"));
    const Case cases[] = {
        {"no options", tone + " " + out, 1, "usage"},
        {"no format", tone + " " + out + " --codec libmp3lame", 1, "usage"},
        {"unknown option", tone + " " + out + " --codec libmp3lame --format mp3 --quality 3", 1, "usage"},
        {"unknown codec", tone + " " + out + " --codec nothing --format mp3", 2, "audio encoder: could't find codec"},
        {"no audio", quoted(fixture("video_only.mp4")) + " " + out + " --codec libmp3lame --format mp3", 2,
         "audio_track_file error"},
        {"unknown muxer", tone + " " + out + " --codec libmp3lame --format nothing", 2, "qm_encode:"},
        {"bit rate not a number", tone + " " + out + " --codec libmp3lame --format mp3 --bitrate fast", 2,
         "bad_lexical_cast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const command_result result = run(quoted(tool("qm_encode")) + " " + c.arguments + " 2>&1");
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.out.find(c.reason), std::string::npos) << result.out;
    }
}
