// The video decoder against the ffmpeg tool: every picture of a stream, in
// order and bit for bit, including those the codec holds back until it is
// drained; timing against ffprobe's packets and frames; errors and the log.

#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>
#include <gtest/gtest.h>

#include "core/dt_log.h"
#include "demux_support.h"
#include "media/decoder_info.h"
#include "media/errors.h"
#include "media/media_splitter_creator.h"
#include "media/video_decoder.h"
#include "media/video_decoder_creator.h"
#include "picture_oracle.h"

using namespace quillmark;
using namespace quillmark::media;
using qmtest::fixture;
using qmtest::output_about;
using qmtest::quoted;
using qmtest::picture::packed_bytes;

namespace {

// INT64_MIN marks a missing pts or dts in the edits.
const int64_t no_timestamp = std::numeric_limits<int64_t>::min();

// A packet of the test's own making: a copy of a real one, to edit.
class edited_packet : public media_packet {
public:
    // This holds every value the packet reports. Timestamps start as missing and all other fields
    // as zero.
    struct fields {
        std::vector<uint8_t> data;
        int64_t pts = no_timestamp;
        int64_t dts = no_timestamp;
        int stream_index = 0;
        int flags = 0;
        int duration = 0;
        dt_rational_t time_base;
        dt_rational_t frame_rate;
    };

    explicit edited_packet(const fields& values) : media_packet(new impl(values)) {}

    // The data bytes are copied, so an edit never touches the splitter's packet.
    static fields copy_of(const media_packet& packet) {
        fields values;
        values.data.assign(packet.get_data(), packet.get_data() + packet.get_size());
        values.pts = packet.get_pts();
        values.dts = packet.get_dts();
        values.stream_index = packet.get_stream_index();
        values.flags = packet.get_flags();
        values.duration = packet.get_duration();
        values.time_base = packet.get_time_base();
        values.frame_rate = packet.get_frame_rate();
        return values;
    }

private:
    class impl : public media_packet::Impl {
    public:
        explicit impl(const fields& values) : values_(values) {}
        int64_t get_pts() const override { return values_.pts; }
        int64_t get_dts() const override { return values_.dts; }
        // Empty data is reported as a null pointer of size 0, which is how the tests build an
        // empty packet.
        const uint8_t* get_data() const override { return values_.data.empty() ? nullptr : values_.data.data(); }
        int get_size() const override { return static_cast<int>(values_.data.size()); }
        int get_stream_index() const override { return values_.stream_index; }
        int get_flags() const override { return values_.flags; }
        int get_duration() const override { return values_.duration; }
        // There is no byte position, and the packet is always valid video.
        int64_t get_byte_pos() const override { return -1; }
        dt_media_type_t get_media_type() const override { return DT_MEDIA_TYPE_VIDEO; }
        bool is_valid() const override { return true; }
        dt_rational_t get_time_base() const override { return values_.time_base; }
        dt_rational_t get_frame_rate() const override { return values_.frame_rate; }

    private:
        fields values_;
    };
};

// An edit changes a copy of the packet's fields. An empty function leaves packets as read.
typedef std::function<void(edited_packet::fields&)> packet_edit;

// The packets of one video stream of a fixture, with the stream's description.
class video_stream {
public:
    explicit video_stream(const std::string& name, int nth_video = 0)
        : splitter_(media_splitter_creator::create(fixture(name).c_str())) {
        int videos = 0;
        for (unsigned i = 0; i < splitter_->get_file_info()->get_streams_count(); ++i) {
            const decoder_info_ptr decoder = splitter_->get_stream_info(i)->get_decoder_info();
            // videos counts only video streams, and the post-increment matches the count before
            // this one: nth_video 1 picks the second video stream, whatever its overall index.
            if (decoder->get_codec_type() == DT_MEDIA_TYPE_VIDEO && videos++ == nth_video) {
                index_ = static_cast<int>(i);
                info_ = boost::dynamic_pointer_cast<video_decoder_info>(decoder);
                break;
            }
        }
        // The constructor throws when the file has fewer video streams than asked for.
        if (!info_)
            throw std::runtime_error("no such video stream in " + name);
    }

    // The decoder is built from the stream's own description, which this object keeps.
    video_decoder_ptr make_decoder() const { return video_decoder_creator::create(info_.get()); }

    // The stream's next packet, or null at the end.
    media_packet_ptr next(const packet_edit& edit = packet_edit()) {
        // Packets of other streams are read and dropped. Each pass over a file therefore needs its
        // own video_stream.
        while (const media_packet_ptr packet = splitter_->read_packet()) {
            if (packet->get_stream_index() != index_)
                continue;
            if (!edit)
                return packet;
            edited_packet::fields values = edited_packet::copy_of(*packet);
            edit(values);
            // An edited packet is a new object built from the edited copy, not the original.
            return boost::make_shared<edited_packet>(values);
        }
        return media_packet_ptr();
    }

private:
    media_splitter_ptr splitter_;
    int index_ = -1;
    video_decoder_info_ptr info_;
};

// v:0 limits the output to the first video stream. csv=p=0 drops the section names, leaving bare
// comma-separated values, one entry per line.
std::string ffprobe(const std::string& name, const std::string& arguments) {
    return qmtest::ffprobe_output("-select_streams v:0 " + arguments, "csv=p=0", fixture(name));
}

// Every picture ffmpeg decodes from the first video stream, in its own pixel
// format, as it comes out of the decoder.
std::vector<std::string> ffmpeg_pictures(const std::string& name, size_t picture_bytes) {
    // -fps_mode passthrough keeps every decoded picture exactly once, with none duplicated or
    // dropped. rawvideo writes them in their own pixel format, packed, like packed_bytes.
    const std::string all = output_about(
        "ffmpeg -nostdin -v error -i " + quoted(fixture(name)) + " -map 0:v:0 -fps_mode passthrough -f rawvideo -",
        fixture(name));
    // The output is cut into consecutive pieces of picture_bytes each.
    return qmtest::picture::split_pictures(all, picture_bytes);
}

// This reads one number per line and skips empty lines.
std::vector<double> numbers(const std::string& text) {
    std::vector<double> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            values.push_back(std::stod(line));
    return values;
}

struct stream_case {
    const char* file;
    bool empty_packets;  // an empty packet after each real one
    // If true, every picture must come out of the drain.
    bool all_held_back;  // no picture before the drain
    const char* why;
};

// The drain: pictures held for reordering come out after the last packet, so
// nothing of the stream is lost, and each picture stays the caller's own
// however much the decoder goes on to decode.
TEST(VideoDecoder, GivesEveryPictureOfTheStreamInOrder) {
    // The rows mix reordering H.264, VP8 without reordering, several containers, and a pass with
    // empty packets interleaved.
    const stream_case table[] = {
        {"two_frames.mp4", false, true, "both pictures held back for reordering"},
        {"video_only.mp4", false, false, "H.264 with B-frames"},
        {"h264_aac.mp4", false, false, "H.264 with B-frames beside audio"},
        {"h264_aac.mp4", true, false, "empty packets are not taken for the end of the input"},
        {"vp8_vorbis.webm", false, false, "VP8, no reordering"},
        {"h264_vorbis.mkv", false, false, "H.264 in Matroska"},
    };
    for (const stream_case& test : table) {
        SCOPED_TRACE(std::string(test.file) + ": " + test.why);
        video_stream stream(test.file);
        const video_decoder_ptr decoder = stream.make_decoder();
        ASSERT_TRUE(decoder);

        std::vector<video_data_ptr> pictures;
        size_t before_drain = 0;
        while (const media_packet_ptr packet = stream.next()) {
            if (const video_data_ptr picture = decoder->decode(packet))
                pictures.push_back(picture);
            if (test.empty_packets) {
                // The empty packet keeps the real packet's timestamps but has no data. The decoder
                // must not take it for the end of input, which is signalled by a null packet.
                edited_packet::fields empty = edited_packet::copy_of(*packet);
                empty.data.clear();
                if (const video_data_ptr picture = decoder->decode(boost::make_shared<edited_packet>(empty)))
                    pictures.push_back(picture);
            }
        }
        before_drain = pictures.size();
        // Null packets drain the decoder until it has nothing more to give.
        while (const video_data_ptr picture = decoder->decode(media_packet_ptr()))
            pictures.push_back(picture);
        EXPECT_FALSE(decoder->decode(media_packet_ptr())) << "a drained decoder stays empty";

        // -count_frames makes ffprobe decode the stream and count the frames it got.
        const int frames = std::stoi(ffprobe(test.file, "-count_frames -show_entries stream=nb_read_frames"));
        ASSERT_EQ(pictures.size(), static_cast<size_t>(frames));
        if (test.all_held_back) {
            EXPECT_EQ(before_drain, 0u);
        }

        // ffmpeg's output is split into pieces the size of the first picture.
        const std::vector<std::string> expected = ffmpeg_pictures(test.file, pictures.front()->get_data_size());
        ASSERT_EQ(expected.size(), pictures.size());
        for (size_t i = 0; i < pictures.size(); ++i) {
            SCOPED_TRACE("picture " + std::to_string(i));
            // For yuv420p the luma row uses one byte per pixel, so a stride equal to the width
            // means no padding.
            EXPECT_EQ(pictures[i]->get_line_size(0), pictures[i]->get_width()) << "rows are packed";
            // EXPECT_TRUE on == keeps a mismatch from printing the whole buffers.
            EXPECT_TRUE(packed_bytes(*pictures[i]) == expected[i]) << "differs from ffmpeg's";
        }
    }
}

TEST(VideoDecoder, DecodeAndDecodeTimedGivePicturesForTheSamePackets) {
    // Two streams are needed because next consumes the shared splitter. Each decoder gets the same
    // packets in the same order.
    video_stream plain("h264_aac.mp4");
    video_stream timed("h264_aac.mp4");
    const video_decoder_ptr plain_decoder = plain.make_decoder();
    const video_decoder_ptr timed_decoder = timed.make_decoder();
    int packets = 0;
    for (media_packet_ptr packet; (packet = plain.next()); ++packets) {
        const video_data_ptr picture = plain_decoder->decode(packet);
        // timed.next() is read once per plain packet, so both streams advance in step.
        const video_data_timed_ptr timed_picture = timed_decoder->decode_timed(timed.next());
        // Both decoders must give a picture, or both none, for each packet.
        ASSERT_EQ(static_cast<bool>(picture), static_cast<bool>(timed_picture)) << "packet " << packets;
        if (picture) {
            EXPECT_TRUE(packed_bytes(*picture) == packed_bytes(*timed_picture->data)) << "packet " << packets;
        }
    }
    EXPECT_GT(packets, 0);
}

// ffprobe's packets of the first video stream, in decoding order.
struct probed_packet {
    // Both values are in seconds, as ffprobe prints them.
    double dts;
    double duration;
};

std::vector<probed_packet> probe_packets(const std::string& name) {
    std::vector<probed_packet> packets;
    std::istringstream lines(ffprobe(name, "-show_entries packet=dts_time,duration_time"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        const size_t comma = line.find(',');
        // Each line reads "dts,duration".
        packets.push_back({std::stod(line.substr(0, comma)), std::stod(line.substr(comma + 1))});
    }
    return packets;
}

struct timed_picture {
    size_t packet;  // the packet that gave it, counted from 0
    double position;
    double duration;
};

// index counts every packet of the stream, including those that give no picture. Nothing is
// drained, so held-back pictures are not included.
std::vector<timed_picture> decode_timed_all(const std::string& name, const packet_edit& edit) {
    video_stream stream(name);
    const video_decoder_ptr decoder = stream.make_decoder();
    std::vector<timed_picture> pictures;
    size_t index = 0;
    for (media_packet_ptr packet; (packet = stream.next(edit)); ++index)
        if (const video_data_timed_ptr timed = decoder->decode_timed(packet))
            pictures.push_back({index, timed->position, timed->duration});
    return pictures;
}

TEST(VideoDecoder, TimesPicturesByTheirPackets) {
    const std::string file = "h264_aac.mp4";
    const std::vector<probed_packet> packets = probe_packets(file);
    ASSERT_FALSE(packets.empty());

    // As read: the position is the dts of the packet that gave the picture,
    // the duration that packet's own.
    for (const timed_picture& picture : decode_timed_all(file, packet_edit())) {
        SCOPED_TRACE("packet " + std::to_string(picture.packet));
        // Positions and durations are in milliseconds: a dts of 0.04 s must give 40 ms.
        EXPECT_NEAR(picture.position, packets[picture.packet].dts * 1000, 1e-6);
        EXPECT_NEAR(picture.duration, packets[picture.packet].duration * 1000, 1e-6);
    }

    // Without packet durations: the first lasts one frame at the packet's
    // frame rate, each later one the gap since the previous one.
    struct rate_case {
        dt_rational_t frame_rate;
        double first_duration_ms;
    };
    // The first picture lasts 1000 / rate ms: 25 fps gives 40, 10 fps gives 100, and 30000/1001
    // gives 1000*1001/30000 = 1001/30, about 33.37.
    const rate_case rates[] = {{{25, 1}, 40}, {{10, 1}, 100}, {{30000, 1001}, 1001.0 / 30}};
    for (const rate_case& rate : rates) {
        SCOPED_TRACE("frame rate " + std::to_string(rate.frame_rate.num) + "/" + std::to_string(rate.frame_rate.den));
        const std::vector<timed_picture> pictures = decode_timed_all(file, [&](edited_packet::fields& values) {
            values.duration = 0;
            values.frame_rate = rate.frame_rate;
        });
        ASSERT_GT(pictures.size(), 2u);
        EXPECT_NEAR(pictures[0].duration, rate.first_duration_ms, 1e-6);
        for (size_t i = 1; i < pictures.size(); ++i)
            EXPECT_NEAR(pictures[i].duration, pictures[i].position - pictures[i - 1].position, 1e-6) << i;
    }
}

TEST(VideoDecoder, PositionsComeFromPtsWithoutDtsAndAreZeroWithoutEither) {
    const std::string file = "h264_aac.mp4";
    // Display order: the pts of the packet that began each picture.
    const std::vector<double> frame_times = numbers(ffprobe(file, "-show_entries frame=pts_time"));

    // Only the dts is removed, so positions must come from each picture's pts.
    std::vector<timed_picture> pictures =
        decode_timed_all(file, [](edited_packet::fields& values) { values.dts = no_timestamp; });
    ASSERT_FALSE(pictures.empty());
    // Without a drain there can be fewer pictures than ffprobe's frames, never more.
    ASSERT_LE(pictures.size(), frame_times.size());
    // The i-th picture must sit at ffprobe's i-th frame time, in display order.
    for (size_t i = 0; i < pictures.size(); ++i)
        EXPECT_NEAR(pictures[i].position, frame_times[i] * 1000, 1e-6) << "picture " << i;

    // With neither timestamp present, every position falls to 0.
    pictures = decode_timed_all(file, [](edited_packet::fields& values) {
        values.pts = no_timestamp;
        values.dts = no_timestamp;
    });
    ASSERT_FALSE(pictures.empty());
    for (const timed_picture& picture : pictures)
        EXPECT_EQ(picture.position, 0.0) << "packet " << picture.packet;
}

TEST(VideoDecoder, ResetStartsTheTimingAfresh) {
    video_stream stream("h264_aac.mp4");
    const video_decoder_ptr decoder = stream.make_decoder();
    // With no durations and a rate of 10 fps, a first picture lasts 100 ms, while later ones last
    // the gap since the previous picture.
    const packet_edit no_duration = [](edited_packet::fields& values) {
        values.duration = 0;
        values.frame_rate = {10, 1};
    };
    int timed = 0;
    // Five timed pictures are taken so the timing has a previous picture before the reset.
    while (timed < 5)
        if (decoder->decode_timed(stream.next(no_duration)))
            ++timed;
    // After the reset, the next picture must be timed as a first picture again.
    decoder->reset();
    video_data_timed_ptr first;
    while (!first) {
        const media_packet_ptr packet = stream.next(no_duration);
        ASSERT_TRUE(packet);
        first = decoder->decode_timed(packet);
    }
    EXPECT_NEAR(first->duration, 100, 1e-6) << "one frame at the packet's frame rate, as the first picture";
}

// A packet the codec refuses: a VP8 frame of zeros claims to be a key frame
// and lacks the key frame's start code.
TEST(VideoDecoder, RefusedPacketThrowsIsLoggedAndDecodingGoesOn) {
    // Both entry points are reduced to whether a picture came back, so one body tests each.
    typedef std::function<bool(video_decoder&, media_packet_ptr)> decode_call;
    struct call_case {
        const char* name;
        decode_call decode;
        const char* record;
    };
    // record is the method tag the single error record must contain.
    const call_case table[] = {
        {"decode", [](video_decoder& d, media_packet_ptr p) { return static_cast<bool>(d.decode(p)); },
         "[ff_video_decoder_impl::decode] "},
        {"decode_timed", [](video_decoder& d, media_packet_ptr p) { return static_cast<bool>(d.decode_timed(p)); },
         "[ff_video_decoder_impl::decode_timed] "},
    };
    for (const call_case& test : table) {
        SCOPED_TRACE(test.name);
        video_stream stream("vp8_vorbis.webm");
        const video_decoder_ptr decoder = stream.make_decoder();
        // The first packet is a key frame and must give a picture before the refused one.
        ASSERT_TRUE(test.decode(*decoder, stream.next()));

        // Every byte of the next packet is zeroed, keeping its size and timestamps.
        const media_packet_ptr corrupt = stream.next([](edited_packet::fields& values) {
            std::fill(values.data.begin(), values.data.end(), 0);
        });
        // The capture covers only the refused packet.
        qmtest::ChannelCapture log(dt_log_error);
        try {
            test.decode(*decoder, corrupt);
            ADD_FAILURE() << "no error";
        } catch (const decoder::decode_error& error) {
            // what() gives only the generic text. The detail travels as error_info.
            EXPECT_STREQ(error.what(), "quillmark sdk error");
            const int* code = boost::get_error_info<boost::errinfo_errno>(error);
            ASSERT_TRUE(code);
            EXPECT_GT(*code, 0);
            const char* const* call = boost::get_error_info<boost::errinfo_api_function>(error);
            ASSERT_TRUE(call);
            EXPECT_STREQ(*call, "avcodec_decode_video");
        }
        const std::vector<std::string> lines = qmtest::split_lines(log.text());
        ASSERT_EQ(lines.size(), 1u) << log.text();
        EXPECT_NE(lines[0].find("[quillmark][error]"), std::string::npos);
        EXPECT_NE(lines[0].find(test.record), std::string::npos) << lines[0];

        // The refusal leaves the decoder usable for the packet after it.
        EXPECT_TRUE(test.decode(*decoder, stream.next())) << "the next packet decodes";
    }
}

// A description made of plain values.
class plain_description : public video_decoder_info {
public:
    // Only the codec base and id vary. The rest describes a fixed 320x240 yuv420p stream with no
    // extradata.
    plain_description(int codec_base, dt_codec_id_t codec_id) : video_decoder_info(new impl(codec_base, codec_id)) {}

private:
    class impl : public video_decoder_info::Impl {
    public:
        impl(int codec_base, dt_codec_id_t codec_id) : codec_base_(codec_base), codec_id_(codec_id) {}
        const uint8_t* get_extradata() const override { return nullptr; }
        int get_extradata_size() const override { return 0; }
        std::string get_codec_name() const override { return ""; }
        int get_codec_base() const override { return codec_base_; }
        int get_codec_type() const override { return DT_MEDIA_TYPE_VIDEO; }
        dt_codec_id_t get_codec_id() const override { return codec_id_; }
        int get_codec_tag() const override { return 0; }
        int get_profile() const override { return 0; }
        int get_level() const override { return 0; }
        int32_t get_bit_rate() const override { return 0; }
        dt_rational_t get_time_base() const override { return dt_rational_t(); }
        int32_t get_rc_max_rate() const override { return 0; }
        int get_rc_buffer_size() const override { return 0; }
        int get_width() const override { return 320; }
        int get_height() const override { return 240; }
        dt_pixel_format_t get_pix_fmt() const override { return DT_PIX_FMT_YUV420P; }
        bool has_b_frames() const override { return false; }
        dt_rational_t get_sample_aspect_ratio() const override { return dt_rational_t(); }
        const uint8_t* get_intra_matrix() const override { return nullptr; }
        const uint8_t* get_inter_matrix() const override { return nullptr; }
        int get_reference_frames() const override { return 1; }
        int get_ticks_per_frame() const override { return 1; }

    private:
        int codec_base_;
        dt_codec_id_t codec_id_;
    };
};

TEST(VideoDecoderCreator, RefusesWhatFfmpegCannotDecode) {
    const plain_description foreign(DT_CODEC_BASE_FFMPEG + 1, DT_CODEC_ID_H264);
    // Another codec base gives a null decoder, not an exception.
    EXPECT_FALSE(video_decoder_creator::create(&foreign)) << "another codec library: no decoder";
    // A null description throws invalid_pointer.
    EXPECT_THROW(video_decoder_creator::create(nullptr), errors::invalid_pointer);

    // The ffmpeg base with no codec id throws create_error, naming avcodec_find_decoder.
    const plain_description unknown(DT_CODEC_BASE_FFMPEG, DT_CODEC_ID_NONE);
    try {
        video_decoder_creator::create(&unknown);
        ADD_FAILURE() << "no error";
    } catch (const decoder::create_error& error) {
        const char* const* call = boost::get_error_info<boost::errinfo_api_function>(error);
        ASSERT_TRUE(call);
        EXPECT_STREQ(*call, "avcodec_find_decoder");
    }
}

TEST(VideoDecoder, DescribesTheOpenedCodecAsFfprobeDoes) {
    const char* const files[] = {"video_only.mp4", "vp8_vorbis.webm"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        video_stream stream(file);
        const video_decoder_ptr decoder = stream.make_decoder();
        // One packet is decoded before the decoder is asked to describe itself.
        decoder->decode(stream.next());
        // The single CSV line holds codec_name,width,height in that order.
        std::istringstream probe(ffprobe(file, "-show_entries stream=codec_name,width,height"));
        std::string codec_name, width, height;
        std::getline(probe, codec_name, ',');
        std::getline(probe, width, ',');
        std::getline(probe, height);
        // The short name must equal ffprobe's, and the long name must not be empty.
        EXPECT_EQ(decoder->get_additional_info()->get_codec_name(), codec_name);
        EXPECT_FALSE(decoder->get_additional_info()->get_codec_long_name().empty());
        const video_decoder_info_ptr info = decoder->get_decoder_info();
        EXPECT_EQ(info->get_codec_type(), DT_MEDIA_TYPE_VIDEO);
        EXPECT_EQ(info->get_width(), std::stoi(width));
        EXPECT_EQ(info->get_height(), std::stoi(height));
        EXPECT_EQ(info->get_pix_fmt(), DT_PIX_FMT_YUV420P);
        // Each call gives a new description object, so the two pointers differ.
        EXPECT_NE(info, decoder->get_decoder_info()) << "a new description at each call";
    }
}

}  // namespace
