/*
 * Runs the qm_decode and qm_track command-line tools as child processes on fixture files and
 * checks what they print and write. qm_decode's raw output file is compared with ffmpeg decoding
 * the same fixture: byte for byte when the format is only relabelled, and by length and
 * signal-to-noise ratio when it resamples. qm_track's per-chunk lines are compared as exact text.
 * Exit statuses are checked too: 1 for bad arguments, 2 for inputs that hold no decodable audio.
 * Each test writes to a single file in a temporary folder, overwritten by every row.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio_support.h"

using namespace qmtest;
using namespace qmtest::audio;

namespace {

// Standard output and standard error of a command, together.
command_result run_merged(const std::string& command) { return run(command + " 2>&1"); }

// The tool, the input and the output path are quoted so paths with spaces reach the tool whole,
// while the options stay unquoted so the shell splits them into separate arguments.
std::string decode_command(const std::string& file, const std::string& out, const std::string& options) {
    return quoted(tool("qm_decode")) + " " + quoted(fixture(file)) + " " + quoted(out) + " " + options;
}

// Resampled to stereo at another rate, the whole stream against ffmpeg doing
// the same: every decoder and resampler tail must be there.
TEST(QmDecode, ResampledOutputMatchesFfmpeg) {
    const struct {
        const char* file;
        int rate;
    } table[] = {
        {"h264_aac.mp4", 48000},    {"tone.mp3", 22050},         {"vp8_vorbis.webm", 44100},
        {"tone_96k.flac", 44100},   {"surround_51.m4a", 44100},  {"tone_u8_mono.wav", 48000},
        {"tone_wmav2.wma", 48000},
    };
    qmtest::TempDir folder("qm-decode");
    const std::string out = (folder.path() / "out.raw").string();
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.file) + " at " + std::to_string(row.rate));
        const std::string rate = std::to_string(row.rate);
        const command_result result =
            run_merged(decode_command(row.file, out, "--fmt FLT --channels 2 --rate " + rate));
        ASSERT_EQ(result.status, 0) << result.out;
        const std::vector<float> ours = floats_of(qmtest::read_file(out));
        const std::vector<float> reference = ffmpeg_floats(fixture(row.file), "-ar " + rate + " -ac 2");
        // The summary counts samples per channel, hence the division of the float count by the two
        // channels.
        EXPECT_EQ(result.out, "samples=" + std::to_string(ours.size() / 2) + " rate=" + rate +
                                  " channels=2 format=FLT\n");
        // Within the resampler's delay, which is 16 samples at these rates.
        EXPECT_NEAR(double(ours.size()), double(reference.size()), 2 * 16.0);
        // 60 dB means the error's energy is at most a millionth of the reference's.
        EXPECT_GE(snr_db(ours, reference), 60.0);
    }
}

TEST(QmDecode, UnconvertedOutputIsTheDecodersOwn) {
    qmtest::TempDir folder("qm-decode");
    const std::string out = (folder.path() / "out.raw").string();
    const struct {
        const char* file;
        const char* options;
        const char* summary;
        const char* ffmpeg_format;
    } table[] = {
        {"tone_s16.wav", "", "samples=88200 rate=44100 channels=2 format=S16\n", "s16le"},
        {"tone_u8_mono.wav", "", "samples=44100 rate=22050 channels=1 format=U8\n", "u8"},
        {"h264_aac.mp4", "--fmt FLT", "samples=133120 rate=44100 channels=2 format=FLT\n", "f32le"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.file);
        const command_result result = run_merged(decode_command(row.file, out, row.options));
        ASSERT_EQ(result.status, 0) << result.out;
        EXPECT_EQ(result.out, row.summary);
        // With no resampling the file must equal ffmpeg's raw output in the same format exactly,
        // e.g. 88200 S16 stereo samples make 352800 bytes.
        EXPECT_EQ(qmtest::read_file(out), ffmpeg_audio(fixture(row.file), "-f " + std::string(row.ffmpeg_format)));
    }
}

TEST(QmDecode, PlanarOutputAtAnotherRate) {
    qmtest::TempDir folder("qm-decode");
    const std::string out = (folder.path() / "out.raw").string();
    const command_result result = run_merged(decode_command("tone_96k.flac", out, "--fmt FLTP --rate 44100"));
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out, "samples=88200 rate=44100 channels=2 format=FLTP\n");
    // 88200 samples x 2 channels x 4 bytes of float gives 705600 bytes; the 96 kHz source, two
    // seconds long, comes out as two seconds at 44100.
    EXPECT_EQ(qmtest::read_file(out).size(), 88200u * 2 * 4);
}

TEST(QmDecode, BadArgumentsAndInputs) {
    qmtest::TempDir folder("qm-decode");
    const std::string out = (folder.path() / "out.raw").string();
    const struct {
        std::string command;
        int status;
    } table[] = {
        {quoted(tool("qm_decode")), 1},
        {decode_command("tone.mp3", out, "--fmt flt"), 1},
        {decode_command("tone.mp3", out, "--rate"), 1},
        {decode_command("tone.mp3", out, "--rate 0"), 1},
        {decode_command("tone.mp3", out, "--speed 2"), 1},
        {decode_command("video_only.mp4", out, ""), 2},
        {decode_command("not_media.txt", out, ""), 2},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(run_merged(row.command).status, row.status);
    }
}

TEST(QmTrack, PrintsEachChunkAndTheTotal) {
    const struct {
        const char* options;
        const char* expected;
    } table[] = {
        {"--chunk 1000",
         "chunk\tsamples=44100\tposition=0.000\tduration=1000.000\n"
         "chunk\tsamples=44100\tposition=1000.000\tduration=1000.000\n"
         "chunk\tsamples=22050\tposition=2000.000\tduration=500.000\n"
         "total\tsamples=110250\tchunks=3\trate=44100\n"},
        {"--chunk 1000 --out-rate 48000",
         "chunk\tsamples=48000\tposition=0.000\tduration=1000.000\n"
         "chunk\tsamples=48000\tposition=1000.000\tduration=1000.000\n"
         "chunk\tsamples=24000\tposition=2000.000\tduration=500.000\n"
         "total\tsamples=120000\tchunks=3\trate=48000\n"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.options);
        const command_result result =
            run_merged(quoted(tool("qm_track")) + " " + quoted(fixture("tone_2500ms.wav")) + " " + row.options);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, row.expected);
    }
}

TEST(QmTrack, FileWithoutAudioFails) {
    const command_result result =
        run_merged(quoted(tool("qm_track")) + " " + quoted(fixture("video_only.mp4")) + " --chunk 1000");
    EXPECT_EQ(result.status, 2);
    // The tool prints the track's own error text, and the search runs over standard error merged
    // into the output.
    EXPECT_NE(result.out.find("audio_track_file error: no audio"), std::string::npos) << result.out;
    // Without --chunk the command counts as an argument error.
    EXPECT_EQ(run_merged(quoted(tool("qm_track")) + " " + quoted(fixture("tone.mp3"))).status, 1);
}

}  // namespace
