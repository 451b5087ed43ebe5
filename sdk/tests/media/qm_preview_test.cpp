// qm_preview against the ffmpeg tools: the blocks it prints add up to the
// sound ffmpeg decodes at 44100 Hz, its pictures are the stream's, 640 pixels
// wide, and a seek starts the sound where it was asked to.

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "demux_support.h"

using qmtest::fixture;
using qmtest::quoted;
using qmtest::run;
using qmtest::tool;

namespace {

// One printed line: its kind and its "key=value" fields.
struct line {
    // The first whitespace-separated word of the printed line, such as "source", "audio", "video"
    // or "total".
    std::string kind;
    std::map<std::string, std::string> fields;

    // Reads a field as a double; a missing key throws std::out_of_range and text that is not a
    // number throws std::invalid_argument, either of which fails the test.
    double number(const std::string& key) const { return std::stod(fields.at(key)); }
};

// Splits the tool's output into lines, then each line into words: the first word is the kind, and
// each later word is cut at its first '=', so "position=7500" gives key "position" and value
// "7500". A word without '=' gets the whole word as both key and value. An empty line gives a line
// with an empty kind.
std::vector<line> parse(const std::string& text) {
    std::vector<line> lines;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) {
        std::istringstream words(row);
        line parsed;
        words >> parsed.kind;
        for (std::string word; words >> word;)
            parsed.fields[word.substr(0, word.find('='))] = word.substr(word.find('=') + 1);
        lines.push_back(parsed);
    }
    return lines;
}

// Samples per channel ffmpeg decodes from the file's sound at 44100 Hz,
// from `seek` seconds on.
long ffmpeg_samples(const std::string& file, double seek) {
    // std::to_string gives the seek six decimals, so 7.5 becomes "-ss 7.500000".
    const std::string bytes =
        qmtest::ffmpeg_audio(fixture(file), "-ar 44100 -ac 2 -f s16le", "-ss " + std::to_string(seek));
    // Signed 16-bit samples in two channels take 4 bytes per sample frame, so the byte count
    // divided by 4 is samples per channel.
    return static_cast<long>(bytes.size() / 4);
}

int ffprobe_pictures(const std::string& file) {
    const std::string text = qmtest::probe_values("-select_streams v:0 -show_entries frame=width", fixture(file));
    // ffprobe prints a width line for each frame of the first video stream, so the newline count
    // is taken as the picture count.
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

TEST(QmPreview, PrintsTheBlocksAndPicturesItPulls) {
    const struct {
        const char* file;
        const char* arguments;
        double seek;  // seconds
        double block;  // ms
        // A height of 0 means no video stream, and the source line must then have no video_format
        // field.
        int height;  // of the pictures; 0 without a video stream
    } table[] = {
        {"h264_aac.mp4", "", 0, 100, 480},
        {"h264_aac.mp4", " --blocks 250", 0, 250, 480},
        {"long_noise.mp4", " --seek 7500 --blocks 40", 7.5, 40, 120 * 4},
        {"tone.mp3", " --blocks 1000", 0, 1000, 0},
        {"video_854x480.mp4", "", 0, 100, 359},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.file) + row.arguments);
        const qmtest::command_result result =
            run(quoted(tool("qm_preview")) + " " + quoted(fixture(row.file)) + row.arguments);
        ASSERT_EQ(result.status, 0);
        const std::vector<line> lines = parse(result.out);
        // At least the source line and the total line must be there.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front().kind, "source");
        EXPECT_EQ(lines.front().fields.count("video_format"), row.height ? 1u : 0u);
        ASSERT_EQ(lines.back().kind, "total");

        // Samples in a full block at 44100 Hz, rounded to the nearest: 100 ms gives 4410, 250 ms
        // gives 11025, 40 ms gives 1764, and 1000 ms gives 44100.
        const int wanted = static_cast<int>(44100 * row.block / 1000 + 0.5);
        long samples = 0;
        int blocks = 0, pictures = 0;
        // The running position in milliseconds starts at the seek, so 7.5 s gives 7500. Each audio
        // block must start where the durations before it end, to within 0.001 ms.
        double position = row.seek * 1000;
        for (const line& printed : lines) {
            if (printed.kind == "audio") {
                EXPECT_NEAR(printed.number("position"), position, 0.001) << "block " << blocks;
                // A block may be shorter than wanted, but never longer.
                EXPECT_LE(printed.number("samples"), wanted);
                position += printed.number("duration");
                samples += static_cast<long>(printed.number("samples"));
                ++blocks;
            } else if (printed.kind == "video") {
                EXPECT_EQ(printed.fields.at("width"), "640");
                EXPECT_EQ(printed.number("height"), row.height);
                ++pictures;
            }
        }
        // The total line must agree with the sums over the lines printed before it.
        EXPECT_EQ(lines.back().number("samples"), samples);
        EXPECT_EQ(lines.back().number("blocks"), blocks);
        EXPECT_EQ(lines.back().number("pictures"), pictures);
        // This fixture has no sound, so no blocks are counted against ffmpeg.
        const bool has_sound = std::string(row.file) != "video_854x480.mp4";
        if (has_sound) {
            // The block count is samples divided by wanted, rounded up: 10000 samples in
            // 4410-sample blocks give (10000 + 4409) / 4410 = 3, so only the last block may be
            // short.
            EXPECT_EQ(blocks, (samples + wanted - 1) / wanted);
            // The sample count may differ from ffmpeg's decode by up to 32 samples.
            EXPECT_NEAR(samples, ffmpeg_samples(row.file, row.seek), 32);
        }
        // ffprobe counts the pictures of the whole stream, so the counts are compared only without
        // a seek.
        if (row.height && row.seek == 0) {
            EXPECT_EQ(pictures, ffprobe_pictures(row.file));
        }
        if (row.seek > 0) {
            EXPECT_GT(pictures, 0);
        }
    }
}

TEST(QmPreview, FailsWithItsExitStatus) {
    const struct {
        std::string arguments;
        int status;
    } table[] = {
        {"", 1},
        {quoted(fixture("h264_aac.mp4")) + " --blocks", 1},
        {quoted(fixture("h264_aac.mp4")) + " --blocks 0", 1},
        {quoted(fixture("h264_aac.mp4")) + " --seek -5", 1},
        {quoted(fixture("h264_aac.mp4")) + " --speed 2", 1},
        {quoted(fixture("no_such_file.mp4")), 2},
        {quoted(fixture("not_media.txt")), 2},
        {quoted(fixture("no_picture_size.ts")), 2},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.arguments);
        // Standard error is dropped; only the exit status is checked. Status 1 is for bad
        // arguments and status 2 for input that can't be opened or used.
        const qmtest::command_result result = run(quoted(tool("qm_preview")) + " " + row.arguments + " 2>/dev/null");
        EXPECT_EQ(result.status, row.status);
    }
}
