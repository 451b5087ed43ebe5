// The FFmpeg video encoder: the MJPEG cover checked by ffmpeg and ffprobe,
// the context it configures, its time stamps, its flush and its errors.

#include <cstdint>
#include <cstring>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "core/dt_log.h"
#include "ffmpeg/ff_picture.h"
#include "ffmpeg/ff_video_data.h"
#include "media/media_file.h"
#include "media/video_encoder_creator.h"
#include "media/video_encoder_queue.h"
#include "media_test_support.h"
#include "support/test_support.h"

using namespace quillmark;
using namespace quillmark::media;

namespace {

// Builds the settings every test starts from. The frame rate is passed as text, so the encoder
// does its own parsing. A null pixfmt leaves "video-pixfmt" unset, which the "defaults" case below
// shows ends as AV_PIX_FMT_YUV420P.
media_settings_ptr picture_settings(const std::string& codec, int width, int height, const std::string& rate = "1",
                                    const char* pixfmt = "PIX_FMT_YUVJ420P") {
    media_settings_ptr settings = media_settings::create()
                                      ->set_param("video-codec", codec)
                                      ->set_param<int>("width", width)
                                      ->set_param<int>("height", height)
                                      ->set_param("video-frame-rate", rate);
    if (pixfmt)
        settings->set_param("video-pixfmt", pixfmt);
    return settings;
}

video_encoder_queue_ptr make_encoder(const media_settings_ptr& settings) {
    return video_encoder_creator::create("quillmark/ffmpeg", settings);
}

// The tests read the encoder's codec context straight from its private data. The checks below read
// it before open(), so these fields are set when the encoder is created.
AVCodecContext* context_of(const video_encoder_queue_ptr& encoder) {
    return static_cast<AVCodecContext*>(encoder->get_private_data());
}

// A picture whose every plane is filled with a gradient that moves with `shift`.
video_data_ptr picture(dt_pixel_format_t format, int width, int height, int shift = 0) {
    AVFramePtr frame = dt_create_picture(format, width, height);
    // Stops at the first null data pointer, so only the planes the format allocates are filled.
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame->data[plane]; ++plane) {
        // Plane 0 has the full height and the other planes get half, rounded up, as in 4:2:0
        // formats. For example, a height of 48 gives 24 chroma rows and a height of 45 gives 23.
        const int rows = plane == 0 ? height : (height + 1) / 2;
        // Fills the whole linesize, padding included. The byte wraps modulo 256, so a picture made
        // with a different shift has different content everywhere.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < frame->linesize[plane]; ++x)
                frame->data[plane][y * frame->linesize[plane] + x] = static_cast<uint8_t>(x + y + shift);
    }
    return boost::make_shared<ff_video_data>(frame, width, height, format);
}

// Drains the encoder until receive_packet returns null, so a flush or a send counts every packet
// it produced.
std::vector<media_packet_ptr> take_packets(video_encoder_queue& encoder) {
    std::vector<media_packet_ptr> packets;
    while (media_packet_ptr packet = encoder.receive_packet())
        packets.push_back(packet);
    return packets;
}

// Returns what() of the first Error thrown by action, or "no error" when nothing is thrown.
// Exceptions of any other type pass through to the test.
template <class Error>
std::string message_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(VideoEncoder, EncodesTheCoverAsAJpeg) {
    // The cover as the transcoder makes it: a thumbnail 320 pixels wide.
    const video_data_ptr cover = media_file::receive_thumbnail(
        media_file::open(qmtest::fixture("h264_aac.mp4")), -1, DT_PIX_FMT_YUVJ420P, 320, 0);
    // The thumbnail must exist and be 320 wide; its height comes from the source's shape, so the
    // encoder is sized from it.
    ASSERT_TRUE(cover);
    ASSERT_EQ(cover->get_width(), 320);

    const video_encoder_queue_ptr encoder = make_encoder(picture_settings("mjpeg", 320, cover->get_height()));
    encoder->open();
    encoder->send_video(cover.get());
    const std::vector<media_packet_ptr> packets = take_packets(*encoder);
    // MJPEG has no frame delay: each picture sent yields exactly one packet right away.
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0]->get_media_type(), DT_MEDIA_TYPE_VIDEO);
    // A rate of "1" gives the time base 1/1.
    EXPECT_EQ(packets[0]->get_time_base(), (dt_rational_t{1, 1}));
    // A null picture flushes the encoder. Since everything was already handed out, nothing more
    // may follow.
    encoder->send_video(static_cast<const video_data*>(nullptr));
    EXPECT_FALSE(encoder->receive_packet());

    qmtest::TempDir folder("qm-cover");
    const std::string path = (folder.path() / "cover.jpg").string();
    // The packet on its own is a complete JPEG file, so ffmpeg and ffprobe can read it directly.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(packets[0]->get_data()), packets[0]->get_size());
    // ffmpeg decodes it without a complaint.
    EXPECT_EQ(qmtest::output_of("ffmpeg -nostdin -v error -i " + qmtest::quoted(path) + " -f null - 2>&1"), "");
    const auto streams = qmtest::probe_entries("-show_entries stream=codec_name,width,height,pix_fmt", path);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].at("codec_name"), "mjpeg");
    EXPECT_EQ(streams[0].at("width"), "320");
    EXPECT_EQ(streams[0].at("height"), std::to_string(cover->get_height()));
    EXPECT_EQ(streams[0].at("pix_fmt"), "yuvj420p");
}

TEST(VideoEncoder, ConfiguresTheContextFromTheParameters) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> extra;
        const char* rate;
        const char* pixfmt;
        AVPixelFormat expected_format;
        AVRational expected_time_base;
        int64_t expected_bit_rate;
    };
    // The time base is the inverse of the rate: "25" gives 1/25 and "0.5" gives 2/1. A "bitrate"
    // value overrides the free "b" option, and without "bitrate" the rate stays 0 even when "b" is
    // given.
    const Case cases[] = {
        {"defaults", {}, "1", nullptr, AV_PIX_FMT_YUV420P, {1, 1}, 0},
        {"full-range pictures", {}, "25", "PIX_FMT_YUVJ420P", AV_PIX_FMT_YUVJ420P, {1, 25}, 0},
        // Terms of at most 255: 29.97 comes out as 30.
        {"NTSC rate", {}, "29.97", "PIX_FMT_YUV420P", AV_PIX_FMT_YUV420P, {1, 30}, 0},
        {"a rate below one", {}, "0.5", "PIX_FMT_YUV420P", AV_PIX_FMT_YUV420P, {2, 1}, 0},
        {"a free bit-rate option loses to bitrate",
         {{"ffmpeg/video/b[int]", "500000"}, {"bitrate", "64000"}},
         "1",
         nullptr,
         AV_PIX_FMT_YUV420P,
         {1, 1},
         64000},
        {"no bitrate means 0", {{"ffmpeg/video/b[int]", "500000"}}, "1", nullptr, AV_PIX_FMT_YUV420P, {1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        media_settings_ptr settings = picture_settings("mpeg4", 64, 48, c.rate, c.pixfmt);
        // Extra parameters are applied after the base settings, so they can add options next to
        // those fields.
        for (const auto& p : c.extra)
            settings->set_param(p.first, p.second);
        const video_encoder_queue_ptr encoder = make_encoder(settings);
        const AVCodecContext* context = context_of(encoder);
        EXPECT_EQ(context->pix_fmt, c.expected_format);
        EXPECT_EQ(context->time_base.num, c.expected_time_base.num);
        EXPECT_EQ(context->time_base.den, c.expected_time_base.den);
        EXPECT_EQ(context->bit_rate, c.expected_bit_rate);
        EXPECT_EQ(context->width, 64);
        EXPECT_EQ(context->height, 48);
        EXPECT_EQ(context->codec_type, AVMEDIA_TYPE_VIDEO);
    }

    // The plain names qmin, qmax and max_qdiff set the fields of the same name, and the free
    // option "g" sets gop_size.
    const video_encoder_queue_ptr tuned = make_encoder(picture_settings("mpeg4", 64, 48)
                                                           ->set_param("qmin", "3")
                                                           ->set_param("qmax", "9")
                                                           ->set_param("max_qdiff", "2")
                                                           ->set_param("ffmpeg/video/g[int]", "12"));
    EXPECT_EQ(context_of(tuned)->qmin, 3);
    EXPECT_EQ(context_of(tuned)->qmax, 9);
    EXPECT_EQ(context_of(tuned)->max_qdiff, 2);
    EXPECT_EQ(context_of(tuned)->gop_size, 12);
}

TEST(VideoEncoder, StampsPicturesWithTheirTime) {
    struct Case {
        double position;
        int64_t pts;
    };
    // One frame lasts 40 ms; positions are cut to whole milliseconds first.
    const Case cases[] = {{0, 0}, {39.9, 0}, {40, 1}, {1999.9, 49}, {2000, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // A new encoder for each case keeps one case's stamps from affecting the next.
        const video_encoder_queue_ptr encoder = make_encoder(picture_settings("mjpeg", 64, 48, "25"));
        encoder->open();
        media_data_timed<video_data> timed;
        timed.data = picture(DT_PIX_FMT_YUVJ420P, 64, 48);
        timed.position = c.position;
        encoder->send_video(&timed);
        const std::vector<media_packet_ptr> packets = take_packets(*encoder);
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0]->get_pts(), c.pts);
    }
}

TEST(VideoEncoder, FlushHandsOutThePicturesTheCodecHolds) {
    // With B-frames the codec holds pictures back until it is flushed.
    const video_encoder_queue_ptr encoder =
        make_encoder(picture_settings("mpeg4", 64, 48, "25", "PIX_FMT_YUV420P")->set_param("ffmpeg/video/bf[int]", "2"));
    encoder->open();
    size_t before = 0;
    for (int i = 0; i < 6; ++i) {
        media_data_timed<video_data> timed;
        // The shift makes each picture differ, and the positions 0, 40, …, 200 ms give pts 0 to 5
        // at 25 frames a second.
        timed.data = picture(DT_PIX_FMT_YUV420P, 64, 48, i * 10);
        timed.position = i * 40;
        encoder->send_video(&timed);
        before += take_packets(*encoder).size();
    }
    // At least one picture must still be held when the flush starts, or the test would not reach
    // the flush path.
    EXPECT_LT(before, 6u);
    // The timed overload also treats null as a flush. Together, before and tail must account for
    // all six pictures.
    encoder->send_video(static_cast<const media_data_timed<video_data>*>(nullptr));
    const std::vector<media_packet_ptr> tail = take_packets(*encoder);
    EXPECT_EQ(before + tail.size(), 6u);
    // A second flush finds nothing more.
    EXPECT_NO_THROW(encoder->send_video(static_cast<const video_data*>(nullptr)));
    EXPECT_FALSE(encoder->receive_packet());
}

TEST(VideoEncoder, ReportsItsErrors) {
    using error = video_encoder_queue::error;
    // Settings that are null, name an unknown codec or name an unsupported pixel format are all
    // rejected when the encoder is created, before open().
    EXPECT_EQ(message_of<error>([] { make_encoder(media_settings_ptr()); }), "video encoder: invalid settings");
    EXPECT_EQ(message_of<error>([] { make_encoder(picture_settings("no-such-codec", 64, 48)); }),
              "video encoder: could't find codec");
    EXPECT_EQ(message_of<errors::not_implemented>(
                  [] { make_encoder(picture_settings("mjpeg", 64, 48, "1", "PIX_FMT_RGB24")); }),
              "not implemented");

    // Numbers that are missing or are no numbers.
    const std::vector<media_settings_ptr> malformed = {
        media_settings::create()->set_param("video-codec", "mjpeg")->set_param("height", "48")->set_param(
            "video-frame-rate", "1"),
        picture_settings("mjpeg", 64, 48)->set_param("video-frame-rate", ""),
        picture_settings("mjpeg", 64, 48)->set_param("qmax", "high"),
        picture_settings("mjpeg", 64, 48)->set_param("ffmpeg/video/g[int]", "1.5"),
    };
    // Width missing, an empty rate, a text qmax and a fractional integer option each fail inside
    // the constructor with boost::bad_lexical_cast. The settings are streamed into the failure
    // message.
    for (const media_settings_ptr& settings : malformed)
        EXPECT_THROW(make_encoder(settings), boost::bad_lexical_cast) << *settings;

    // MJPEG wants full-range pictures.
    const video_encoder_queue_ptr limited = make_encoder(picture_settings("mjpeg", 64, 48, "1", "PIX_FMT_YUV420P"));
    // Creation accepts limited-range YUV420P for MJPEG; it is open() that refuses it. The error
    // names the libavcodec call that failed.
    try {
        limited->open();
        FAIL() << "opened";
    } catch (const error& e) {
        EXPECT_STREQ(e.what(), "video encoder: open codec error");
        EXPECT_STREQ(*boost::get_error_info<boost::errinfo_api_function>(e), "avcodec_open2");
    }

    const video_encoder_queue_ptr unopened = make_encoder(picture_settings("mjpeg", 64, 48));
    // Sending to an encoder that was never opened fails as an encode error, not as a format error.
    EXPECT_EQ(message_of<error>([&] { unopened->send_video(picture(DT_PIX_FMT_YUVJ420P, 64, 48).get()); }),
              "video encoder: encode video");

    const video_encoder_queue_ptr encoder = make_encoder(picture_settings("mjpeg", 64, 48));
    encoder->open();
    // A wrong height, a wrong width and a wrong pixel format are each refused before encoding.
    // Afterwards no packet is pending.
    const video_data_ptr wrong[] = {picture(DT_PIX_FMT_YUVJ420P, 64, 64), picture(DT_PIX_FMT_YUVJ420P, 32, 48),
                                    picture(DT_PIX_FMT_YUV420P, 64, 48)};
    for (const video_data_ptr& p : wrong)
        EXPECT_EQ(message_of<error>([&] { encoder->send_video(p.get()); }), "video encoder: invalid video format");
    EXPECT_FALSE(encoder->receive_packet());
}

TEST(VideoEncoder, LogsItsStatisticsWhenDestroyed) {
    qmtest::ChannelCapture info(dt_log_info);
    // Destroying an encoder that was never opened still logs its close and zero statistics. The
    // newline after each 0 keeps a value such as 0.5 from matching.
    make_encoder(picture_settings("mjpeg", 64, 48)).reset();
    const std::string idle = info.text();
    EXPECT_NE(idle.find("[ffmpeg video encoder] : close"), std::string::npos) << idle;
    EXPECT_NE(idle.find("[ffmpeg video encoder] : total time: 0\n"), std::string::npos) << idle;
    EXPECT_NE(idle.find("[ffmpeg video encoder] : total fps: 0\n"), std::string::npos) << idle;
}
