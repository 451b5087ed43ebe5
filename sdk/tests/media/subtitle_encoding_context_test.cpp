/*
 * Tests SubtitleEncodingContext through the qm_remux tool and directly. The tool muxes a fixture's
 * video and audio with --sub files into MP4, Matroska or MOV. The suite writes three cues as SRT
 * and has ffmpeg convert them to ASS once. Tests then probe the output's subtitle streams and
 * packets and compare the cue times with the cues table. The direct test follows the order
 * addStreamTo, open and write the header, writePacketTo until it returns false, then write the
 * trailer.
 */
#include "ffmpeg/subtitle_encoding_context.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include "media_test_support.h"
#include "support/test_support.h"

namespace fs = boost::filesystem;
using quillmark::media::SubtitleEncodingContext;
using qmtest::fixture;
using qmtest::quoted;

namespace {

// start and duration, in seconds
typedef std::pair<double, double> Cue;
// Each cue is {start, duration}. The first, 0.5 + 0.7 = 1.2 s, matches "00:00:00,500 -->
// 00:00:01,200" in srt_text.
const std::vector<Cue> cues = {{0.5, 0.7}, {1.5, 0.5}, {2.25, 0.65}};

const char* const srt_text =
    "1\n00:00:00,500 --> 00:00:01,200\nOne\n\n"
    "2\n00:00:01,500 --> 00:00:02,000\nTwo\n\n"
    "3\n00:00:02,250 --> 00:00:02,900\nThree\n";

class Subtitles : public testing::Test {
protected:
    static void SetUpTestSuite() {
        inputs_ = new qmtest::TempDir("subtitles");
        // The temporary stream is closed at the end of the statement, so ffmpeg reads the whole
        // file.
        std::ofstream(srt().string()) << srt_text;
        // The same cues in ASS, whose times count hundredths of a second.
        qmtest::output_of("ffmpeg -nostdin -v error -y -i " + quoted(srt().string()) + " " + quoted(ass().string()) +
                          " 2>&1");
    }
    static void TearDownTestSuite() {
        delete inputs_;
        inputs_ = nullptr;
    }

    static fs::path srt() { return inputs_->path() / "cues.srt"; }
    static fs::path ass() { return inputs_->path() / "cues.ass"; }

    static qmtest::command_result remux(const std::string& subtitle_arguments, const std::string& format,
                                        const std::string& output) {
        // Sources whose times start at zero, so that the muxer moves nothing.
        const std::string video = quoted(fixture(format == "matroska" ? "h264_vorbis.mkv" : "h264_aac.mp4"));
        // The same fixture is given as both --video and --audio, and the tool's exit status and
        // standard output are returned.
        return qmtest::run(quoted(qmtest::tool("qm_remux")) + " --video " + video + " --audio " + video + " " +
                           subtitle_arguments + " --format " + format + " " + quoted(output) + " 2>/dev/null");
    }

    static std::vector<std::map<std::string, std::string>> subtitle_streams(const std::string& file) {
        return qmtest::probe_entries("-select_streams s -show_entries stream=codec_name:stream_tags=language", file);
    }

    static qmtest::TempDir* inputs_;
};

qmtest::TempDir* Subtitles::inputs_ = nullptr;

TEST_F(Subtitles, ReencodedForTheContainerAtTheTimesOfTheCues) {
    struct Case {
        std::string input;
        std::string language;
        std::string format;
        std::string codec;
        std::string tag;
    };
    const Case cases[] = {
        {srt().string(), "fra", "mp4", "mov_text", "fra"},
        {srt().string(), "eng", "matroska", "ass", "eng"},
        {ass().string(), "", "mp4", "mov_text", "und"},
        {ass().string(), "deu", "matroska", "ass", "deu"},
    };
    qmtest::TempDir dir("subtitles");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " -> " + c.format);
        const std::string output = (dir.path() / ("out." + c.format)).string();
        // A --sub argument is path:language. With no language, the stream is tagged "und".
        const std::string sub = c.language.empty() ? c.input : c.input + ":" + c.language;

        const qmtest::command_result result = remux("--sub " + quoted(sub), c.format, output);

        EXPECT_EQ(result.status, 0);
        // One report line, the same form the audio tool prints.
        EXPECT_EQ(result.out, "1 1\n");
        const auto streams = subtitle_streams(output);
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0].at("codec_name"), c.codec);
        EXPECT_EQ(streams[0].at("tag:language"), c.tag);

        std::vector<Cue> written;
        for (const auto& packet :
             qmtest::probe_entries("-select_streams s -show_entries packet=pts_time,duration_time,size", output)) {
            // MP4 fills the gaps between cues with empty two-byte samples.
            if (std::stoi(packet.at("size")) > 2)
                written.emplace_back(std::stod(packet.at("pts_time")), std::stod(packet.at("duration_time")));
        }
        // Exactly the three cues must remain, each within a microsecond of its source time.
        ASSERT_EQ(written.size(), cues.size());
        for (size_t i = 0; i < cues.size(); ++i) {
            EXPECT_NEAR(written[i].first, cues[i].first, 1e-6) << "cue " << i;
            EXPECT_NEAR(written[i].second, cues[i].second, 1e-6) << "cue " << i;
        }
    }
}

TEST_F(Subtitles, AFileThatDoesNotOpenLeavesOnlyItsOwnStreamOut) {
    qmtest::TempDir dir("subtitles");
    const std::string output = (dir.path() / "out.mp4").string();

    // The missing file and the MP3 without a subtitle stream are dropped, yet the remux succeeds
    // with only the French stream.
    const qmtest::command_result result =
        remux("--sub " + quoted((dir.path() / "missing.srt").string() + ":eng") + " --sub " +
                  quoted(fixture("tone.mp3") + ":ita") + " --sub " + quoted(srt().string() + ":fra"),
              "mp4", output);

    EXPECT_EQ(result.status, 0);
    const auto streams = subtitle_streams(output);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("tag:language"), "fra");
}

TEST_F(Subtitles, IgnoredByContainersOtherThanMp4AndMatroska) {
    qmtest::TempDir dir("subtitles");
    const std::string output = (dir.path() / "out.mov").string();

    const qmtest::command_result result = remux("--sub " + quoted(srt().string() + ":fra"), "mov", output);

    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(subtitle_streams(output).empty());
    // Only the video and audio streams remain in MOV.
    EXPECT_EQ(qmtest::probe_entries("-show_entries stream=index", output).size(), 2u);
}

TEST_F(Subtitles, InvalidWithoutAnEncoderOrAFile) {
    qmtest::TempDir dir("subtitles");
    const auto no_format = static_cast<SubtitleEncodingContext::Format>(2);
    const std::string missing = (dir.path() / "missing.srt").string();
    // Each of these contexts must report itself invalid.
    EXPECT_FALSE(SubtitleEncodingContext(srt().string(), "eng", 320, 240, no_format).valid());
    EXPECT_FALSE(SubtitleEncodingContext(missing, "eng", 320, 240, SubtitleEncodingContext::Mp4).valid());
    // A file without a subtitle stream.
    EXPECT_FALSE(SubtitleEncodingContext(fixture("tone.mp3"), "eng", 320, 240, SubtitleEncodingContext::Mp4).valid());
}

// One subtitle per call; the call that meets the end of the file writes
// nothing and ends the context.
TEST_F(Subtitles, WritesOneSubtitlePerCallUntilTheEnd) {
    qmtest::TempDir dir("subtitles");
    const std::string output = (dir.path() / "out.mkv").string();
    AVFormatContext* context = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&context, nullptr, "matroska", output.c_str()), 0);
    // The deleter closes the output and frees the context on every exit, including an ASSERT
    // return.
    const std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> owner(context, [](AVFormatContext* c) {
        avio_closep(&c->pb);
        avformat_free_context(c);
    });

    // An empty language is written as "und", as the check below shows.
    SubtitleEncodingContext subtitles(srt().string(), "", 0, 0, SubtitleEncodingContext::Matroska);
    ASSERT_TRUE(subtitles.valid());
    subtitles.addStreamTo(context);
    ASSERT_NE(subtitles.output_stream(), nullptr);
    const AVDictionaryEntry* language = av_dict_get(subtitles.output_stream()->metadata, "language", nullptr, 0);
    ASSERT_NE(language, nullptr);
    EXPECT_STREQ(language->value, "und");
    subtitles.output_stream()->time_base = AVRational{1, 1000};
    ASSERT_GE(avio_open(&context->pb, output.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(context, nullptr), 0);

    int calls = 0;
    while (subtitles.writePacketTo(context))
        ++calls;
    // Three calls write the three cues, the fourth meets the end of the file, and only the fifth
    // returns false.
    EXPECT_EQ(calls, static_cast<int>(cues.size()) + 1);
    EXPECT_TRUE(subtitles.eof());
    EXPECT_TRUE(subtitles.done());
    EXPECT_EQ(subtitles.write_error(), 0);
    EXPECT_GE(av_write_trailer(context), 0);
}

}  // namespace
