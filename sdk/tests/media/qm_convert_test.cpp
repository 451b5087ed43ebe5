// qm_convert end to end, as the run command and the benchmark call it: copies
// and transcodes of generated inputs checked with ffprobe and the ffmpeg tool,
// the cover, the report lines and the exit status.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion_support.h"
#include "support/test_support.h"

using namespace qmtest;
using qmtest::conversion::container_of;
using qmtest::conversion::decode_errors;
using qmtest::conversion::decoded_samples;
using qmtest::conversion::frame_samples;

namespace {

struct Converted {
    // -1 until the command's status is stored, so an unset result never looks like success.
    int status = -1;
    std::vector<std::string> lines;  // standard output
    std::string log;                 // standard error
};

// The tool runs through the shell with its standard error sent to a file in a folder of its own,
// so the log is read back in full and never lands in the output folder.
Converted convert(const std::string& input, const std::string& output, const std::string& arguments) {
    qmtest::TempDir folder("qm-convert-log");
    const std::string log = (folder.path() / "stderr").string();
    const command_result result = run(quoted(tool("qm_convert")) + " " + quoted(input) + " " + quoted(output) + " " +
                                      arguments + " 2>" + quoted(log));
    Converted converted;
    converted.status = result.status;
    converted.lines = qmtest::split_lines(result.out);
    converted.log = qmtest::read_file(log);
    return converted;
}

// Every line of standard output is a report: a state number and a value.
void expect_report_lines_only(const Converted& converted) {
    // A digit from 0 to 5, a space, and a number that may be negative or in exponent form, such as
    // "0 0.3", "1 1" or "5 0".
    static const std::regex report("[0-5] -?[0-9.e+-]+");
    for (const std::string& line : converted.lines)
        EXPECT_TRUE(std::regex_match(line, report)) << "not a report: " << line;
}

// Only the lines of state 0 are kept: "0 0.5" gives 0.5.
std::vector<double> progress_of(const Converted& converted) {
    std::vector<double> fractions;
    for (const std::string& line : converted.lines)
        if (line.compare(0, 2, "0 ") == 0)
            fractions.push_back(std::stod(line.substr(2)));
    return fractions;
}

std::map<std::string, std::string> audio_stream(const std::string& file) {
    return oracle::stream_fields(file, 0);
}

double audio_rate(const std::string& file) {
    // Reads the first audio stream's sample rate; at(0) throws when the file has no audio stream.
    return std::stod(probe_entries("-select_streams a:0 -show_entries stream=sample_rate", file).at(0).at("sample_rate"));
}

// --- Outputs ------------------------------------------------------------------------

struct OutputCase {
    const char* input;
    const char* arguments;
    bool copied;
    const char* codec_name;
    int rate;
    const char* format_name;
    const char* brand;  // major brand of an MP4-family output, else empty
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.input << " " << c.arguments; }

std::string output_case_name(const testing::TestParamInfo<OutputCase>& info) {
    // The input name and the arguments are turned into an identifier that gtest accepts as a test
    // name.
    return identifier_of(std::string(info.param.input) + info.param.arguments);
}

class QmConvertOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(QmConvertOutput, CopiesOrTranscodesIntoAFileThatDecodesWhole) {
    const OutputCase& c = GetParam();
    qmtest::TempDir folder("qm-convert");
    const std::string input = fixture(c.input);
    const std::string output = (folder.path() / "out").string();

    const Converted converted = convert(input, output, c.arguments);

    ASSERT_EQ(converted.status, 0) << converted.log;
    expect_report_lines_only(converted);
    ASSERT_FALSE(converted.lines.empty());
    // "1 1" is the final report of a job that finished.
    EXPECT_EQ(converted.lines.back(), "1 1");
    EXPECT_NE(converted.log.find("Converting video to audio: '" + input + "' -> '" + output), std::string::npos);

    const std::vector<double> progress = progress_of(converted);
    if (c.copied) {
        // A copy prints only the final line, with no progress reports in between.
        EXPECT_EQ(converted.lines.size(), 1u);
        EXPECT_EQ(oracle::audio_payloads(output), oracle::audio_payloads(input));
    } else {
        // A 10-second input in chunks of one second; the last may be a sliver.
        EXPECT_GE(progress.size(), 10u);
        EXPECT_LE(progress.size(), 11u);
        // The i-th report is expected near (i + 1) / 10: the third is 0.3, within 0.01.
        for (size_t i = 0; i < progress.size() && i < 10; ++i)
            EXPECT_NEAR(progress[i], (i + 1) / 10.0, 0.01) << i;
        EXPECT_NEAR(progress.back(), 1.0, 0.01);
        // Apart from the final "1 1", every line is a progress report.
        EXPECT_EQ(converted.lines.size(), progress.size() + 1);
    }

    const auto stream = audio_stream(output);
    EXPECT_EQ(stream.at("codec_name"), c.codec_name);
    EXPECT_EQ(stream.at("sample_rate"), std::to_string(c.rate));
    EXPECT_EQ(stream.at("channels"), "2");
    const auto container = container_of(output);
    EXPECT_EQ(container.at("format_name"), c.format_name);
    EXPECT_EQ(container.at("nb_streams"), "1");
    // Outputs outside the MP4 family have an empty brand, and the check is skipped for them.
    if (*c.brand) {
        EXPECT_EQ(container.at("tag:major_brand"), c.brand);
    }

    // Encoder delay and padding are recorded by the containers and taken off
    // by the decoder: what is left is the input's sound, to within one frame.
    const double in_seconds = decoded_samples(input) / audio_rate(input);
    // Samples divided by rate give seconds, and the allowed gap is one codec frame at the output
    // rate.
    const double out_seconds = decoded_samples(output) / static_cast<double>(c.rate);
    EXPECT_NEAR(out_seconds, in_seconds, frame_samples(c.codec_name) / static_cast<double>(c.rate));
    EXPECT_EQ(decode_errors(output), "");
}

// ffprobe's format_name for every file of the MP4 family, M4A included.
const char* const kMp4Family = "mov,mp4,m4a,3gp,3g2,mj2";

INSTANTIATE_TEST_SUITE_P(
    Inputs, QmConvertOutput,
    testing::Values(
        // Copies: the stream already fits the preset, and no rate is asked for.
        OutputCase{"tone_10s.mp3", "--preset mp3", true, "mp3", 44100, "mp3", ""},
        OutputCase{"h264_aac_10s.mp4", "--preset m4a", true, "aac", 44100, kMp4Family, "M4A "},
        OutputCase{"vorbis_10s.webm", "--preset ogg", true, "vorbis", 48000, "ogg", ""},
        OutputCase{"tone_10s.mp3", "--preset mp3 --bitrate 120000", true, "mp3", 44100, "mp3", ""},
        // Transcodes: copying refused, a rate 16000 bit/s or more away, another codec.
        OutputCase{"tone_10s.mp3", "--preset mp3 --no-copy", false, "mp3", 44100, "mp3", ""},
        OutputCase{"h264_aac_10s.mp4", "--preset m4a --no-copy", false, "aac", 44100, kMp4Family, "M4A "},
        OutputCase{"vorbis_10s.webm", "--preset ogg --no-copy", false, "vorbis", 48000, "ogg", ""},
        OutputCase{"tone_10s.mp3", "--preset mp3 --bitrate 112000", false, "mp3", 44100, "mp3", ""},
        OutputCase{"tone_10s.mp3", "--preset mp3 --bitrate 144000", false, "mp3", 44100, "mp3", ""},
        OutputCase{"h264_aac_10s.mp4", "--preset mp3", false, "mp3", 44100, "mp3", ""},
        OutputCase{"h264_aac_10s.mp4", "--preset ogg --same-bitrate", false, "vorbis", 44100, "ogg", ""},
        OutputCase{"vorbis_10s.webm", "--preset m4a", false, "aac", 48000, kMp4Family, "M4A "},
        OutputCase{"vorbis_10s.webm", "--preset mp3 --bitrate 320000", false, "mp3", 48000, "mp3", ""},
        // With no preset given the tool asks for MP3.
        OutputCase{"h264_aac_10s.mp4", "", false, "mp3", 44100, "mp3", ""}),
    output_case_name);

// --- Covers -------------------------------------------------------------------------

struct CoverCase {
    const char* input;
    const char* arguments;
    bool cover;
};

void PrintTo(const CoverCase& c, std::ostream* out) { *out << c.input << " " << c.arguments; }

class QmConvertCover : public testing::TestWithParam<CoverCase> {};

TEST_P(QmConvertCover, OnlyATranscodedMp3OfAVideoGetsA320PixelCover) {
    const CoverCase& c = GetParam();
    qmtest::TempDir folder("qm-convert");
    const std::string output = (folder.path() / "out").string();

    const Converted converted = convert(fixture(c.input), output, c.arguments);

    ASSERT_EQ(converted.status, 0) << converted.log;
    EXPECT_EQ(converted.lines.back(), "1 1");
    EXPECT_EQ(audio_stream(output).at("codec_type"), "audio");
    // An attached cover is a second stream, and a file without a cover has only the audio stream.
    EXPECT_EQ(container_of(output).at("nb_streams"), c.cover ? "2" : "1");
    if (c.cover) {
        // The input is 640x360: its picture from the middle, scaled.
        const auto cover = oracle::stream_fields(output, 1);
        EXPECT_EQ(cover.at("codec_name"), "mjpeg");
        EXPECT_EQ(cover.at("width"), "320");
        EXPECT_EQ(cover.at("height"), "180");
        EXPECT_EQ(cover.at("DISPOSITION:attached_pic"), "1");
        // -count_frames decodes stream 1, and the cover must hold exactly one picture.
        const auto frames = probe_entries("-select_streams 1 -count_frames -show_entries stream=nb_read_frames", output);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].at("nb_read_frames"), "1");
    }
    EXPECT_EQ(decode_errors(output), "");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, QmConvertCover,
    testing::Values(CoverCase{"h264_aac_10s.mp4", "--preset mp3 --cover", true},
                    // Audio only: no picture to take, and no failure.
                    CoverCase{"tone_10s.mp3", "--preset mp3 --cover --no-copy", false},
                    // A copy never carries a cover.
                    CoverCase{"tone_10s.mp3", "--preset mp3 --cover", false},
                    CoverCase{"h264_aac_10s.mp4", "--preset mp3", false},
                    CoverCase{"h264_aac_10s.mp4", "--preset m4a --cover --no-copy", false},
                    CoverCase{"h264_aac_10s.mp4", "--preset ogg --cover", false}),
    [](const testing::TestParamInfo<CoverCase>& info) {
        return identifier_of(std::string(info.param.input) + info.param.arguments);
    });

// --- Ends and exit status ---------------------------------------------------------------

TEST(QmConvert, ExitsWithTheEndItReported) {
    struct Case {
        const char* what;
        std::string input;
        std::string arguments;
        int status;
        std::vector<std::string> required;  // lines that must appear, in this order
        long resumed;                       // "4 1" lines
        std::string last;
    };
    // Failures exit with 1 and end on "5 0"; cancelled jobs exit with 2 and end on "2 0"; finished
    // jobs exit with 0 and end on "1 1".
    const Case cases[] = {
        {"missing input", fixture("no_such_file.mp4"), "", 1, {}, 0, "5 0"},
        {"not media", fixture("not_media.txt"), "--preset ogg", 1, {}, 0, "5 0"},
        // Read by the copy rule, then by the encoder.
        {"rate not a number, copyable", fixture("tone.mp3"), "--preset mp3 --bitrate many", 1, {}, 0, "5 0"},
        {"rate not a number", fixture("h264_aac.mp4"), "--preset mp3 --cover --bitrate many", 1, {}, 0, "5 0"},
        {"cancelled", fixture("h264_aac_10s.mp4"), "--no-copy --cancel-at 0", 2, {}, 0, "2 0"},
        // Steered by the reports, not by the clock: a slow probe cannot reorder them.
        {"paused and resumed", fixture("h264_aac_10s.mp4"), "--no-copy --pause-at 0 --resume-at paused", 0,
         {"3 0", "4 1"}, 1, "1 1"},
        {"paused and cancelled", fixture("h264_aac_10s.mp4"), "--no-copy --pause-at 0 --cancel-at paused", 2,
         {"3 0"}, 0, "2 0"},
        // A pause the job never reaches: the step waiting for it goes with the job.
        {"copied before any pause", fixture("tone.mp3"), "--preset mp3 --pause-at 0 --cancel-at paused", 0, {}, 0,
         "1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qmtest::TempDir folder("qm-convert");
        const Converted converted = convert(c.input, (folder.path() / "out").string(), c.arguments);
        EXPECT_EQ(converted.status, c.status) << converted.log;
        expect_report_lines_only(converted);
        ASSERT_FALSE(converted.lines.empty());
        EXPECT_EQ(converted.lines.back(), c.last);
        // Each search starts where the last match was found, so the required lines must appear in
        // the given order; after a miss, every later search also fails.
        auto from = converted.lines.begin();
        for (const std::string& line : c.required) {
            from = std::find(from, converted.lines.end(), line);
            EXPECT_NE(from, converted.lines.end()) << "missing " << line;
        }
        // The number of resume reports must match exactly, so one resume must not be reported
        // twice.
        EXPECT_EQ(std::count(converted.lines.begin(), converted.lines.end(), std::string("4 1")), c.resumed);
    }
}

TEST(QmConvert, RefusesArgumentsItDoesNotKnow) {
    qmtest::TempDir folder("qm-convert");
    const std::string input = fixture("tone.mp3");
    const std::string output = (folder.path() / "out.mp3").string();
    const std::string both = quoted(input) + " " + quoted(output);
    // Missing output, a flag with no value, conflicting rate options, bad pause or cancel values,
    // an unknown option and an extra path: each must end with status 64 and the usage text.
    const std::string cases[] = {
        quoted(input),
        both + " --preset",
        both + " --bitrate 128000 --same-bitrate",
        both + " --pause-at soon",
        both + " --cancel-at -5",
        both + " --pause-at paused",
        both + " --quality 3",
        both + " " + quoted(output),
    };
    for (const std::string& arguments : cases) {
        SCOPED_TRACE(arguments);
        const command_result result = run(quoted(tool("qm_convert")) + " " + arguments + " 2>&1");
        EXPECT_EQ(result.status, 64);
        EXPECT_NE(result.out.find("usage: qm_convert"), std::string::npos) << result.out;
    }
    // None of the refused command lines may leave an output file behind.
    EXPECT_FALSE(boost::filesystem::exists(output));
}

}  // namespace
