// qm_probe against the FFmpeg tools: its container, stream and packet lines
// must agree with ffprobe, and its payload digests with ffmpeg's framemd5.

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/samplefmt.h>
}

#include "demux_support.h"

using qmtest::fixture;
using qmtest::output_of;
using qmtest::quoted;
using qmtest::run;
using qmtest::tool;

namespace {

// A line's fields as text, keyed by the name before the '='.
typedef std::map<std::string, std::string> fields_t;

// The single format line and the stream and packet lines, each in printed order.
struct probe_output {
    fields_t format;
    std::vector<fields_t> streams;
    std::vector<fields_t> packets;
};

// Each line is tab-separated, with its kind as the first field; every later field is split at its
// first '='. A second format line replaces the first. A line of any other kind fails the test, but
// parsing goes on.
probe_output parse_probe(const std::string& text) {
    probe_output output;
    for (const std::string& line : qmtest::split_lines(text)) {
        std::istringstream parts(line);
        std::string kind;
        std::getline(parts, kind, '\t');
        fields_t fields;
        for (std::string field; std::getline(parts, field, '\t');) {
            const size_t equals = field.find('=');
            fields[field.substr(0, equals)] = field.substr(equals + 1);
        }
        if (kind == "format")
            output.format = fields;
        else if (kind == "stream")
            output.streams.push_back(fields);
        else if (kind == "packet")
            output.packets.push_back(fields);
        else
            ADD_FAILURE() << "unknown line: " << line;
    }
    return output;
}

// ffprobe's seconds with six decimals, in microseconds.
std::string microseconds(const nlohmann::json& seconds) {
    // Expects ffprobe's string form with six decimals: "2.500000" gives 2 × 1000000 + 500000 =
    // 2500000. Fewer decimals would be scaled wrongly. A JSON number instead of a string makes get
    // throw.
    const std::string text = seconds.get<std::string>();
    const size_t dot = text.find('.');
    return std::to_string(std::stoll(text.substr(0, dot)) * 1000000 + std::stoll(text.substr(dot + 1)));
}

// A JSON field as qm_probe writes it: a number's digits, N/A when missing.
std::string text_of(const nlohmann::json& object, const char* key) {
    // A missing key gives "N/A", matching what qm_probe prints for an absent value.
    if (!object.contains(key))
        return "N/A";
    const nlohmann::json& value = object[key];
    // ffprobe writes some numbers, such as bit_rate, as JSON strings; those are taken as they
    // stand, and integers are turned into decimal text.
    return value.is_string() ? value.get<std::string>() : std::to_string(value.get<int64_t>());
}

// One framemd5 line: stream, dts, pts, duration, size, md5 (side data after
// those is ignored).
struct framemd5_line {
    // Kept as text so they compare directly with qm_probe's fields.
    std::string dts, pts, duration, size, md5;
};

// Collects framemd5 lines by stream index, skipping empty lines and '#' header lines.
std::map<int, std::vector<framemd5_line>> parse_framemd5(const std::string& text) {
    std::map<int, std::vector<framemd5_line>> streams;
    for (const std::string& line : qmtest::split_lines(text)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> parts;
        std::istringstream fields(line);
        for (std::string field; parts.size() < 6 && std::getline(fields, field, ',');)
            parts.push_back(field.substr(field.find_first_not_of(' ')));
        // A line with fewer than six fields fails the expectation and is dropped rather than
        // indexed.
        EXPECT_EQ(6u, parts.size()) << line;
        if (parts.size() == 6)
            streams[std::stoi(parts[0])].push_back({parts[1], parts[2], parts[3], parts[4], parts[5]});
    }
    return streams;
}

// The fixtures compared field by field with ffprobe and framemd5.
const char* const oracle_files[] = {"h264_aac.mp4",  "tone.mp3",       "vp8_vorbis.webm",        "h264_vorbis.mkv",
                                    "tone_s16.wav", "video_only.mp4", "truncated_faststart.mp4"};

}  // namespace

TEST(QmProbe, AgreesWithFfprobeAndFramemd5) {
    for (const char* name : oracle_files) {
        SCOPED_TRACE(name);
        const std::string file = quoted(fixture(name));
        // --packets adds the packet lines; standard error is dropped so only the printed lines get
        // parsed.
        const probe_output probe =
            parse_probe(output_of(quoted(tool("qm_probe")) + " " + file + " --packets 2>/dev/null"));
        const nlohmann::json oracle = nlohmann::json::parse(
            qmtest::ffprobe_output("-show_format -show_streams -show_packets", "json", fixture(name)));

        // The container.
        const nlohmann::json& format = oracle["format"];
        EXPECT_EQ(format["format_name"], probe.format.at("name"));
        EXPECT_EQ(format["format_long_name"], probe.format.at("long_name"));
        EXPECT_EQ(microseconds(format["duration"]), probe.format.at("duration"));
        // ffprobe omits start_time when it is unknown, and qm_probe must then print N/A.
        EXPECT_EQ(format.contains("start_time") ? microseconds(format["start_time"]) : "N/A",
                  probe.format.at("start_time"));
        EXPECT_EQ(text_of(format, "bit_rate"), probe.format.at("bit_rate"));
        EXPECT_EQ(text_of(format, "nb_streams"), probe.format.at("streams"));

        // The streams.
        ASSERT_EQ(oracle["streams"].size(), probe.streams.size());
        for (size_t i = 0; i < probe.streams.size(); ++i) {
            SCOPED_TRACE("stream " + std::to_string(i));
            const nlohmann::json& expected = oracle["streams"][i];
            const fields_t& actual = probe.streams[i];
            // qm_probe prints the codec id and media type as integers, so ffprobe's codec_name is
            // looked up in libavcodec's descriptors to get the same numbers.
            const AVCodecDescriptor* codec =
                avcodec_descriptor_get_by_name(expected["codec_name"].get<std::string>().c_str());
            ASSERT_NE(nullptr, codec);
            EXPECT_EQ(std::to_string(i), actual.at("index"));
            EXPECT_EQ(std::to_string(codec->id), actual.at("codec_id"));
            EXPECT_EQ(std::to_string(codec->type), actual.at("type"));
            // ffprobe's time_base and frame rates are strings like "1/90000" and must match
            // qm_probe's text exactly.
            EXPECT_EQ(expected["time_base"], actual.at("time_base"));
            EXPECT_EQ(expected["r_frame_rate"], actual.at("frame_rate"));
            EXPECT_EQ(expected["avg_frame_rate"], actual.at("avg_frame_rate"));
            EXPECT_EQ(text_of(expected, "start_pts"), actual.at("start"));
            // duration_ts and bit_rate are checked only when ffprobe reports them.
            if (expected.contains("duration_ts")) {
                EXPECT_EQ(text_of(expected, "duration_ts"), actual.at("duration"));
            }
            if (expected.contains("bit_rate")) {
                EXPECT_EQ(text_of(expected, "bit_rate"), actual.at("bit_rate"));
            }
            // Any stream that is not audio is compared on width and height.
            if (codec->type == AVMEDIA_TYPE_AUDIO) {
                EXPECT_EQ(text_of(expected, "sample_rate"), actual.at("sample_rate"));
                EXPECT_EQ(text_of(expected, "channels"), actual.at("channels"));
                // The sample format name from ffprobe is turned into its AVSampleFormat number,
                // which is what qm_probe prints.
                EXPECT_EQ(std::to_string(av_get_sample_fmt(expected["sample_fmt"].get<std::string>().c_str())),
                          actual.at("sample_format"));
            } else {
                EXPECT_EQ(text_of(expected, "width"), actual.at("width"));
                EXPECT_EQ(text_of(expected, "height"), actual.at("height"));
            }
        }

        // The packets, in reading order.
        const nlohmann::json& packets = oracle["packets"];
        // Both tools must list the same packets in the same reading order.
        ASSERT_EQ(packets.size(), probe.packets.size());
        for (size_t i = 0; i < probe.packets.size(); ++i) {
            SCOPED_TRACE("packet " + std::to_string(i));
            const nlohmann::json& expected = packets[i];
            const fields_t& actual = probe.packets[i];
            EXPECT_EQ(text_of(expected, "stream_index"), actual.at("stream"));
            EXPECT_EQ(text_of(expected, "pts"), actual.at("pts"));
            EXPECT_EQ(text_of(expected, "dts"), actual.at("dts"));
            EXPECT_EQ(text_of(expected, "duration"), actual.at("duration"));
            EXPECT_EQ(text_of(expected, "size"), actual.at("size"));
            // ffprobe's flags string starts with 'K' for a key packet; qm_probe prints the flags
            // as a number whose AV_PKT_FLAG_KEY bit must agree.
            const bool key = expected["flags"].get<std::string>()[0] == 'K';
            EXPECT_EQ(key, (std::stoi(actual.at("flags")) & AV_PKT_FLAG_KEY) != 0);
        }

        // The payloads: framemd5 lists each stream's packets in order, though
        // it may interleave the streams differently; -copyts keeps the times
        // from being shifted to the container's start.
        const auto digests =
            parse_framemd5(qmtest::output_about(
                "ffmpeg -nostdin -v error -copyts -i " + file + " -map 0 -c copy -f framemd5 -", fixture(name)));
        // qm_probe's packets grouped per stream, to match framemd5's per-stream order whatever the
        // interleaving.
        std::map<int, std::vector<framemd5_line>> ours;
        for (const fields_t& packet : probe.packets)
            ours[std::stoi(packet.at("stream"))].push_back(
                {packet.at("dts"), packet.at("pts"), packet.at("duration"), packet.at("size"), packet.at("md5")});
        // Both must hold packets for the same number of streams.
        ASSERT_EQ(digests.size(), ours.size());
        for (const auto& stream : digests) {
            SCOPED_TRACE("framemd5 stream " + std::to_string(stream.first));
            // operator[] gives an empty list for a stream qm_probe lacks, and the size check below
            // then fails.
            const std::vector<framemd5_line>& mine = ours[stream.first];
            ASSERT_EQ(stream.second.size(), mine.size());
            for (size_t i = 0; i < mine.size(); ++i) {
                // The ffmpeg tool makes up the dts the container lacks.
                if (mine[i].dts != "N/A") {
                    EXPECT_EQ(stream.second[i].dts, mine[i].dts) << "packet " << i;
                }
                EXPECT_EQ(stream.second[i].pts, mine[i].pts) << "packet " << i;
                EXPECT_EQ(stream.second[i].size, mine[i].size) << "packet " << i;
                EXPECT_EQ(stream.second[i].md5, mine[i].md5) << "packet " << i;
            }
        }
    }
}

TEST(QmProbe, NonMediaInputsFailToOpen) {
    for (const char* name : {"truncated.mp4", "random.mp4", "empty.mp4", "not_media.txt", "no_such_file.mp4"}) {
        SCOPED_TRACE(name);
        // Standard error is merged into the output so the error messages can be searched.
        const auto result = run(quoted(tool("qm_probe")) + " " + quoted(fixture(name)) + " 2>&1");
        EXPECT_EQ(2, result.status);
        EXPECT_NE(std::string::npos, result.out.find("could't open file")) << result.out;
        EXPECT_NE(std::string::npos, result.out.find("av_open_input_file")) << result.out;
        // No format line may follow the error text.
        EXPECT_EQ(std::string::npos, result.out.find("\nformat\t")) << result.out;
    }
}

// Without --packets, only the format and stream lines are printed.
TEST(QmProbe, WithoutPacketsPrintsOnlyDescriptions) {
    const probe_output probe =
        parse_probe(output_of(quoted(tool("qm_probe")) + " " + quoted(fixture("h264_aac.mp4")) + " 2>/dev/null"));
    EXPECT_EQ("2", probe.format.at("streams"));
    EXPECT_EQ(2u, probe.streams.size());
    EXPECT_TRUE(probe.packets.empty());
    // Running the tool with no arguments exits with status 1.
    EXPECT_EQ(1, run(quoted(tool("qm_probe")) + " 2>/dev/null").status);
}
