/*
 * Compares the container and stream descriptions that a media splitter gives with what the ffprobe
 * tool reports for the same fixture files, and pins the values that are fixed for every container.
 * Helpers turn ffprobe's JSON text into the SDK's types: rationals from "num/den", microseconds
 * from seconds with six decimals, and integers that come either as strings or as numbers. Other
 * tests cover a non-ASCII path, a byte source, a splitter on a raw FFmpeg context whose streams
 * appear while reading, a stream duration taken from the container, descriptions that outlive
 * their splitter, and a refused null stream.
 */
#include <cstdint>
#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

extern "C" {
#include <libavformat/avformat.h>
}

#include "demux_support.h"
#include "ffmpeg/ff_media_splitter.h"
#include "ffmpeg/ff_stream_info.h"
#include "media/errors.h"
#include "media/media_splitter_creator.h"

using namespace quillmark;
using namespace quillmark::media;
using qmtest::demux::byte_source;
using qmtest::fixture;

namespace {

// Asks ffprobe for the format and stream sections as JSON and parses its text.
nlohmann::json ffprobe(const boost::filesystem::path& file) {
    return nlohmann::json::parse(qmtest::ffprobe_output("-show_format -show_streams", "json", file));
}

dt_rational_t rational(const std::string& text) {
    // With "1/44100" the slash is at index 1, so the parts give {1, 44100}.
    const size_t slash = text.find('/');
    return dt_rational_t{std::stoi(text.substr(0, slash)), std::stoi(text.substr(slash + 1))};
}

// ffprobe's seconds with six decimals, in microseconds.
int64_t microseconds(const std::string& seconds) {
    const size_t dot = seconds.find('.');
    // For "3.003000" this gives 3 * 1000000 + 3000 = 3003000, because the six fractional digits
    // are read directly as a count of microseconds.
    return std::stoll(seconds.substr(0, dot)) * 1000000 + std::stoll(seconds.substr(dot + 1));
}

int64_t integer(const nlohmann::json& value) {
    // The value may be a JSON string or a number; both become an int64_t.
    return value.is_string() ? std::stoll(value.get<std::string>()) : value.get<int64_t>();
}

// The fixtures that every ffprobe comparison walks through, covering several containers,
// video-only and audio-only files, and mono and 5.1 audio.
const char* const probed_files[] = {"h264_aac.mp4", "tone.mp3",         "vp8_vorbis.webm", "h264_vorbis.mkv",
                                    "tone_s16.wav", "tone_96k.flac",    "surround_51.m4a", "video_only.mp4",
                                    "h264_aac.flv", "tone_u8_mono.wav"};

}  // namespace

// Every container reports microseconds, no size and no metadata, and the
// path it was opened with as its name.
TEST(FileInfoGeneral, FixedPartsOfEveryContainer) {
    for (const char* name : probed_files) {
        SCOPED_TRACE(name);
        const std::string path = fixture(name);
        const auto splitter = media_splitter_creator::create(path.c_str());
        const file_info_general_ptr info = splitter->get_file_info();
        EXPECT_EQ((dt_rational_t{1, 1000000}), info->get_time_base());
        EXPECT_EQ(0, info->get_file_size());
        EXPECT_TRUE(info->get_metadata().empty());
        // Widening the narrow path byte by byte matches only for ASCII paths; the non-ASCII case
        // has its own test.
        EXPECT_EQ(std::wstring(path.begin(), path.end()), info->get_file_name());
        EXPECT_EQ(info, splitter->get_file_info());  // the same description every time
    }
}

TEST(FileInfoGeneral, AgreesWithFfprobe) {
    for (const char* name : probed_files) {
        SCOPED_TRACE(name);
        const nlohmann::json format = ffprobe(fixture(name))["format"];
        const auto splitter = media_splitter_creator::create(fixture(name).c_str());
        const file_info_general_ptr info = splitter->get_file_info();
        EXPECT_EQ(format["format_name"].get<std::string>(), info->get_format_name());
        EXPECT_EQ(format["format_long_name"].get<std::string>(), info->get_format_long_name());
        EXPECT_EQ(integer(format["nb_streams"]), info->get_streams_count());
        EXPECT_EQ(integer(format["nb_programs"]), info->get_programs_count());
        EXPECT_EQ(microseconds(format["duration"]), info->get_duration());
        // When ffprobe gives no start time, the splitter must report AV_NOPTS_VALUE.
        const int64_t start = format.contains("start_time") ? microseconds(format["start_time"]) : AV_NOPTS_VALUE;
        EXPECT_EQ(start, info->get_start_time());
        EXPECT_EQ(integer(format["bit_rate"]), info->get_bit_rate());
    }
}

TEST(FileInfoGeneral, NonAsciiPathComesBackWide) {
    qmtest::TempDir folder("qm-file-info");
    // The name is written as UTF-8 bytes, while the expected wide name is built from code points,
    // so the splitter must decode the path rather than widen it byte by byte.
    const boost::filesystem::path copy = folder.path() / "t\xc3\xb4ne \xe2\x99\xaa.mp3";
    boost::filesystem::copy_file(fixture("tone.mp3"), copy);
    const auto splitter = media_splitter_creator::create(copy.string().c_str());
    const std::wstring name = splitter->get_file_info()->get_file_name();
    // The file name is the last 10 wide characters; the temporary folder before it varies from run
    // to run.
    EXPECT_EQ(std::wstring(L"t\u00f4ne \u266a.mp3"), name.substr(name.size() - 10));
}

TEST(FileInfoGeneral, ByteSourceIsNamedInputstream) {
    // An empty format name leaves the format to probing, which still finds MP4 from the bytes.
    const auto splitter = media_splitter_creator::create(byte_source(fixture("h264_aac.mp4")), "");
    EXPECT_EQ(std::wstring(L"inputstream"), splitter->get_file_info()->get_file_name());
    EXPECT_EQ("mov,mp4,m4a,3gp,3g2,mj2", splitter->get_file_info()->get_format_name());
}

// The container description reads the live context: streams that FFmpeg
// makes while reading show up in it.
TEST(FileInfoGeneral, ShowsTheContextAsItIsNow) {
    AVFormatContext* raw = nullptr;
    ASSERT_EQ(0, avformat_open_input(&raw, fixture("h264_aac.flv").c_str(), nullptr, nullptr));
    // The splitter wraps a context that was opened without stream probing, so the FLV has no
    // streams yet; the deleter closes the input when the last owner goes.
    ff_media_splitter splitter(AVFormatContextPtr(raw, [](AVFormatContext* c) { avformat_close_input(&c); }));
    const file_info_general_ptr info = splitter.get_file_info();
    EXPECT_EQ(0u, info->get_streams_count());
    while (splitter.read_packet()) {
    }
    // The description was taken before any read, yet it now counts the two streams that were made
    // as their first packets arrived.
    EXPECT_EQ(2u, info->get_streams_count());
}

// Stream descriptions copy FFmpeg's values; a stream whose duration FFmpeg
// does not know gets the container's, in the stream's time base.
TEST(StreamInfo, AgreesWithFfprobe) {
    for (const char* name : probed_files) {
        SCOPED_TRACE(name);
        const nlohmann::json probe = ffprobe(fixture(name));
        const int64_t container_duration = microseconds(probe["format"]["duration"]);
        const auto splitter = media_splitter_creator::create(fixture(name).c_str());
        for (const nlohmann::json& expected : probe["streams"]) {
            const int index = expected["index"].get<int>();
            SCOPED_TRACE(index);
            const stream_info_ptr stream = splitter->get_stream_info(index);
            const dt_rational_t time_base = rational(expected["time_base"]);
            EXPECT_EQ(index, stream->get_index());
            EXPECT_EQ(time_base, stream->get_time_base());
            EXPECT_EQ(rational(expected["r_frame_rate"]), stream->get_frame_rate());
            EXPECT_EQ(rational(expected["avg_frame_rate"]), stream->get_avg_frame_rate());
            if (expected.contains("id")) {
                // ffprobe writes the id as hexadecimal text, hence base 16.
                EXPECT_EQ(std::stoi(expected["id"].get<std::string>(), nullptr, 16), stream->get_id());
            }
            const int64_t start = expected.contains("start_pts") ? integer(expected["start_pts"]) : AV_NOPTS_VALUE;
            EXPECT_EQ(start, stream->get_start_time());
            if (expected.contains("duration_ts")) {
                EXPECT_EQ(integer(expected["duration_ts"]), stream->get_duration());
            } else {
                // Worked case: a container duration of 3003000 us and a time base of 1/1000 give
                // 1000 * 3.003 / 1 + 0.5, which truncates to 3003.
                const int64_t derived = static_cast<int64_t>(
                    time_base.den * (container_duration / 1000000.0) / time_base.num + 0.5);
                EXPECT_EQ(derived, stream->get_duration());
            }
            // A stream without nb_frames in ffprobe's output is expected to report 0 frames.
            EXPECT_EQ(expected.contains("nb_frames") ? integer(expected["nb_frames"]) : 0,
                      stream->get_frames_count());
            // The probed fixtures hold only video and audio streams, so any stream that is not
            // video is expected to be audio.
            EXPECT_EQ(expected["codec_type"] == "video" ? DT_MEDIA_TYPE_VIDEO : DT_MEDIA_TYPE_AUDIO,
                      stream->get_decoder_info()->get_codec_type());
            EXPECT_EQ("", stream->get_language());
            EXPECT_FALSE(stream->get_metadata());
            // FFmpeg no longer exposes a stream's first dts.
            EXPECT_EQ(AV_NOPTS_VALUE, stream->get_first_dts());
        }
    }
}

// A Matroska stream has no duration of its own: 3.003 s in 1/1000 units.
TEST(StreamInfo, DurationFromTheContainer) {
    const auto splitter = media_splitter_creator::create(fixture("h264_vorbis.mkv").c_str());
    EXPECT_EQ(3003000, splitter->get_file_info()->get_duration());
    EXPECT_EQ((dt_rational_t{1, 1000}), splitter->get_stream_info(1)->get_time_base());
    EXPECT_EQ(3003, splitter->get_stream_info(1)->get_duration());
}

// A description is a snapshot that outlives its demuxer.
TEST(StreamInfo, OutlivesTheDemuxer) {
    stream_info_ptr video;
    stream_info_ptr audio;
    {
        const auto splitter = media_splitter_creator::create(fixture("h264_aac.mp4").c_str());
        video = splitter->get_stream_info(0);
        audio = splitter->get_stream_info(1);
        EXPECT_NE(video, splitter->get_stream_info(0));  // a new one for each request
    }
    // The splitter is gone by now, so the duration, codec ids, extradata and time base must all be
    // held by the descriptions themselves.
    EXPECT_EQ(38400, video->get_duration());
    EXPECT_EQ(DT_CODEC_ID_H264, video->get_decoder_info()->get_codec_id());
    ASSERT_NE(nullptr, video->get_decoder_info()->get_extradata());
    EXPECT_GT(video->get_decoder_info()->get_extradata_size(), 0);
    EXPECT_EQ(DT_CODEC_ID_AAC, audio->get_decoder_info()->get_codec_id());
    EXPECT_EQ((dt_rational_t{1, 44100}), audio->get_time_base());
}

TEST(StreamInfo, NullStreamIsRefused) {
    // Building a description from a null stream is refused with invalid_pointer.
    EXPECT_THROW(ff_stream_info::create(nullptr, nullptr), errors::invalid_pointer);
}
