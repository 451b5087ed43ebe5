// Thumbnails against the picture the ffmpeg tool extracts at the same moment,
// scaled and converted the same way (compared by PSNR: the scalers differ),
// and the asynchronous form's one call back per request.

#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "core/dt_log.h"
#include "demux_support.h"
#include "hostile_media.h"
#include "media/errors.h"
#include "media/media_file.h"
#include "picture_oracle.h"

using namespace quillmark;
using namespace quillmark::media;
using qmtest::fixture;
using qmtest::picture::ffmpeg_picture;
using qmtest::picture::packed_bytes;
using qmtest::picture::psnr;
using qmtest::picture::thumbnail_offset;

namespace {

// Same frame, different scalers: well above this. Neighbouring frames of the
// fixtures, whose hue turns with time, fall far below it.
const double same_picture_db = 30;

// Maps the SDK pixel formats the tables expect to the names handed to ffmpeg_picture; any other
// format gives "?", so a table row with a new expected format needs a case here first.
const char* pixel_format_name(dt_pixel_format_t format) {
    switch (format) {
    case DT_PIX_FMT_YUV420P:
        return "yuv420p";
    case DT_PIX_FMT_RGB24:
        return "rgb24";
    case DT_PIX_FMT_YUVJ420P:
        return "yuvj420p";
    default:
        return "?";
    }
}

// One row of the comparison: the request passed to receive_thumbnail and what must come back. The
// rows show the rules: a stream of -1 takes the first video stream, a side of 0 follows the other
// side and the picture's proportions, and both sides 0 keep the decoded size.
struct thumbnail_case {
    const char* file;
    int stream;
    dt_pixel_format_t format;
    int width;
    int height;
    int expected_width;
    int expected_height;
    // Requesting DT_PIX_FMT_NONE gives the picture in its decoded format, which is yuv420p for the
    // fixtures that use it.
    dt_pixel_format_t expected_format;
    const char* why;
};

TEST(ReceiveThumbnail, GivesThePictureFfmpegExtractsAtTheSameMoment) {
    // Worked sizes: 1920x1080 at width 160 gives 160*1080/1920 = 90. 854x480 at width 160 gives
    // 89.9, which is cut to 89 rather than rounded. 720x576 at height 120 gives a width of
    // 120*720/576 = 150.
    const thumbnail_case table[] = {
        {"thumb_1080p.mp4", -1, DT_PIX_FMT_RGB24, 160, 0, 160, 90, DT_PIX_FMT_RGB24, "the front end's thumbnail"},
        {"thumb_1080p.mp4", -1, DT_PIX_FMT_YUVJ420P, 320, 0, 320, 180, DT_PIX_FMT_YUVJ420P, "the cover picture"},
        {"thumb_1080p.mp4", -1, DT_PIX_FMT_RGB24, 100, 100, 100, 100, DT_PIX_FMT_RGB24, "both sides given"},
        {"video_854x480.mp4", -1, DT_PIX_FMT_RGB24, 160, 0, 160, 89, DT_PIX_FMT_RGB24, "height truncated"},
        {"video_720x576.mp4", -1, DT_PIX_FMT_RGB24, 0, 120, 150, 120, DT_PIX_FMT_RGB24, "width follows height"},
        {"h264_aac.mp4", -1, DT_PIX_FMT_NONE, 0, 0, 320, 240, DT_PIX_FMT_YUV420P,
         "as decoded, from the key frame after the middle"},
        {"h264_aac.mp4", -1, DT_PIX_FMT_RGB24, 0, 0, 320, 240, DT_PIX_FMT_RGB24, "converted at its own size"},
        {"two_videos.mkv", 1, DT_PIX_FMT_NONE, 0, 0, 176, 144, DT_PIX_FMT_YUV420P, "second video stream"},
        {"two_videos.mkv", -1, DT_PIX_FMT_RGB24, 160, 0, 160, 120, DT_PIX_FMT_RGB24, "first video stream"},
        {"one_second.mp4", -1, DT_PIX_FMT_RGB24, 160, 0, 160, 120, DT_PIX_FMT_RGB24, "one second: not sought"},
        {"two_frames.mp4", -1, DT_PIX_FMT_RGB24, 160, 0, 160, 120, DT_PIX_FMT_RGB24,
         "every picture held for reordering: only the drain gives one"},
        {"video_only.mp4", -1, DT_PIX_FMT_RGB24, 160, 0, 160, 120, DT_PIX_FMT_RGB24,
         "no key frame after the middle: from the start"},
        {"vp8_vorbis.webm", -1, DT_PIX_FMT_RGB24, 160, 0, 160, 120, DT_PIX_FMT_RGB24,
         "no key frame after the middle: from the start"},
    };
    for (const thumbnail_case& test : table) {
        // The trace names the file, the stream and the row's reason, so a failure shows which row
        // broke.
        SCOPED_TRACE(std::string(test.file) + " stream " + std::to_string(test.stream) + ": " + test.why);
        const video_data_ptr picture =
            media_file::receive_thumbnail(media_file::open(fixture(test.file)), test.stream, test.format,
                                          test.width, test.height);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->get_width(), test.expected_width);
        EXPECT_EQ(picture->get_height(), test.expected_height);
        EXPECT_EQ(picture->get_pixel_format(), test.expected_format);

        // This is the moment, in seconds, from which the reference picture is extracted. It is
        // also printed when the PSNR check fails.
        const double offset = thumbnail_offset(fixture(test.file));
        // A stream of -1 becomes 0 for ffmpeg because the automatic choice is the first video
        // stream. ffmpeg scales to exactly the size the SDK returned, so the two buffers can only
        // match if the layout agrees.
        const std::string expected =
            ffmpeg_picture(fixture(test.file), test.stream < 0 ? 0 : test.stream, offset, test.expected_width,
                           test.expected_height, pixel_format_name(test.expected_format));
        const std::string bytes = packed_bytes(*picture);
        // A size mismatch means a different size or format. The ASSERT ends the row before psnr
        // compares buffers of unequal length.
        ASSERT_EQ(bytes.size(), expected.size());
        EXPECT_GT(psnr(bytes, expected), same_picture_db) << "at " << offset << " s";
    }
}

TEST(ReceiveThumbnail, LongFileGivesItsMiddleNotItsStart) {
    const boost::filesystem::path file = fixture("thumb_1080p.mp4");
    const video_data_ptr picture =
        media_file::receive_thumbnail(media_file::open(file.string()), -1, DT_PIX_FMT_RGB24, 160, 0);
    ASSERT_TRUE(picture);
    const std::string bytes = packed_bytes(*picture);
    const double offset = thumbnail_offset(file);
    // The offset must lie well past the start, or the start and middle references could be the
    // same frame.
    ASSERT_GT(offset, 0.5);
    const double middle = psnr(bytes, ffmpeg_picture(file, 0, offset, 160, 90, "rgb24"));
    const double start = psnr(bytes, ffmpeg_picture(file, 0, 0.0, 160, 90, "rgb24"));
    // Together with the next check, the picture must match the middle and score under 30 - 10 = 20
    // dB against the first frame, so a thumbnail taken from the start fails.
    EXPECT_GT(middle, same_picture_db);
    EXPECT_LT(start, same_picture_db - 10);
}

// logged is the message that must follow the method tag in the single error record.
struct thumbnail_failure_case {
    const char* file;
    int stream;
    dt_pixel_format_t format;
    int width;
    int height;
    const char* logged;
};

TEST(ReceiveThumbnail, GivesNullAndOneLogLineWhenNoPictureCanBeMade) {
    // The rows cover an audio-only file, stream 1 where only one video exists, stream 2 in a file
    // with two, and a cut-off file. Width 1 on 1920x1080 gives a height of 1*1080/1920 = 0.56,
    // which truncates to 0.
    const thumbnail_failure_case table[] = {
        {"tone.mp3", -1, DT_PIX_FMT_RGB24, 160, 0, "could't find video stream"},
        {"video_only.mp4", 1, DT_PIX_FMT_RGB24, 160, 0, "could't find video stream"},
        {"two_videos.mkv", 2, DT_PIX_FMT_RGB24, 160, 0, "could't find video stream"},
        {"truncated_faststart.mp4", -1, DT_PIX_FMT_RGB24, 160, 0, "unexpected end of file"},
        // A side scaled down to nothing.
        {"thumb_1080p.mp4", -1, DT_PIX_FMT_RGB24, 1, 0, "invalid thumbnail size"},
    };
    for (const thumbnail_failure_case& test : table) {
        SCOPED_TRACE(std::string(test.file) + " stream " + std::to_string(test.stream) + " " +
                     std::to_string(test.width) + "x" + std::to_string(test.height));
        // The handle is opened before the capture starts, so only receive_thumbnail's own records
        // are counted.
        const media_handle_ptr handle = media_file::open(fixture(test.file));
        qmtest::ChannelCapture log(dt_log_error);
        EXPECT_FALSE(media_file::receive_thumbnail(handle, test.stream, test.format, test.width, test.height));
        const std::vector<std::string> lines = qmtest::split_lines(log.text());
        // Exactly one line must appear: the failure is logged once, not once by each layer it
        // passes through.
        ASSERT_EQ(lines.size(), 1u) << log.text();
        // The record carries the product prefix and level, then the method tag followed by the
        // row's message.
        EXPECT_NE(lines[0].find(std::string("[quillmark][error]")), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(std::string("][ERROR][media_file::receive_thumbnail] ") + test.logged),
                  std::string::npos)
            << lines[0];
    }
}

TEST(ReceiveThumbnail, RefusesANullHandle) {
    // A null handle is a caller error. It throws invalid_pointer instead of returning null with a
    // log record, unlike the failures above.
    EXPECT_THROW(media_file::receive_thumbnail(media_handle_ptr(), -1, DT_PIX_FMT_RGB24, 160, 0),
                 errors::invalid_pointer);
}

// The process's peak resident size since the last reset_peak, in KiB.
long peak_kib() {
    // On Linux, VmHWM in this file is the peak resident set size, in kB.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // rfind(..., 0) == 0 tests for a prefix. stol skips the spaces after the colon and stops
        // at " kB".
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    // -1 means the field was not found.
    return -1;
}

// On Linux, writing 5 to clear_refs resets the peak resident size to the current one. The result
// is false if the file cannot be opened or written.
bool reset_peak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

struct hostile_case {
    const char* file;
    bool shown;  // a 160-wide picture, else none
    const char* why;
};

// Each hostile file describes a picture far larger than its pixels, and decoding must not allocate
// on that scale.
TEST(ReceiveThumbnail, PicturesCostNoMoreThanTheirPixels) {
    const boost::filesystem::path folder = qmtest::make_hostile_media();
    const hostile_case table[] = {
        {"cover.mp3", true, "a cover whose text and profile chunks inflate to 600 MB"},
        {"stream.mkv", true, "a PNG video stream with the same chunks"},
        {"screen.mkv", false, "a GIF screen of 12000 x 12000 (576 MB) around a 1 x 1 frame: too large"},
    };
    for (const hostile_case& test : table) {
        SCOPED_TRACE(std::string(test.file) + ": " + test.why);
        const media_handle_ptr handle = media_file::open((folder / test.file).string());
        // The peak is reset just before the call, so fixture generation and earlier rows do not
        // count.
        ASSERT_TRUE(reset_peak());
        const long before = peak_kib();
        video_data_ptr picture;
        // An SDK error is swallowed here: the row checks memory and whether a picture came back,
        // not how a refusal is reported.
        try {
            picture = media_file::receive_thumbnail(handle, -1, DT_PIX_FMT_RGB24, 160, 0);
        } catch (const errors::dt_error&) {
        }
        // 64 * 1024 KiB is 64 MiB, far below the 600 MB or 576 MB the inflated data would need.
        EXPECT_LT(peak_kib() - before, 64 * 1024);
        ASSERT_EQ(static_cast<bool>(picture), test.shown);
        if (picture) {
            EXPECT_EQ(picture->get_width(), 160);
            EXPECT_EQ(picture->get_height(), 160);
        }
    }
    boost::filesystem::remove_all(folder);
}

// What the callback of one receive_thumbnail_async saw; each call's value is
// the picture.
typedef qmtest::calls_seen<media_file::OpenResult, video_data_ptr> calls_seen;
using qmtest::job_end;

// Says when the callback throws, and what: never, a standard exception only on success, an SDK
// error only on success, or a standard exception only on failure.
enum class throws { never, std_error_on_success, media_error_on_success, on_failure };

// A copyable functor whose shared pointers let the test read the calls after the job. end is moved
// in, so the test keeps only the future of its promise and waits on it as the job's end.
struct recording_callback {
    std::shared_ptr<calls_seen> seen;
    std::shared_ptr<job_end> end;
    throws when;

    void operator()(media_file::OpenResult result, video_data_ptr picture) const {
        // The call is noted before any throw, so it is recorded even when the callback then
        // throws.
        seen->note(result, picture);
        if (result == media_file::Success && when == throws::std_error_on_success)
            throw std::runtime_error("receiver gone");
        if (result == media_file::Success && when == throws::media_error_on_success)
            BOOST_THROW_EXCEPTION(errors::unexpected());
        if (result == media_file::Failure && when == throws::on_failure)
            throw std::runtime_error("receiver gone");
    }
};

struct async_case {
    const char* file;  // null: no handle
    throws when;
    media_file::OpenResult result;
    // Each entry starts with "[" and is matched as described at the comparison below.
    std::vector<std::string> logged;  // the error records, in order
};

TEST(ReceiveThumbnailAsync, CallsBackExactlyOnceOnAThreadOfItsOwn) {
    const std::string no_video = "[ERROR][media_file::receive_thumbnail] could't find video stream";
    const std::string unexpected = "[ERROR][do_get_thumbnail] unexpected exception";
    // The rows show what happens in each case. A null handle is not thrown but reported as Failure
    // with a do_get_thumbnail record. A standard exception from the callback is logged as an
    // unexpected exception, and an SDK error as an internal one. A failure whose callback throws
    // logs two records in order.
    const async_case table[] = {
        {"h264_aac.mp4", throws::never, media_file::Success, {}},
        {"tone.mp3", throws::never, media_file::Failure, {no_video}},
        {nullptr, throws::never, media_file::Failure, {"[ERROR][do_get_thumbnail] invalid media handle"}},
        {"h264_aac.mp4", throws::std_error_on_success, media_file::Success, {unexpected}},
        {"h264_aac.mp4", throws::media_error_on_success, media_file::Success,
         {"[ERROR][do_get_thumbnail] internal exception"}},
        {"tone.mp3", throws::on_failure, media_file::Failure, {no_video, unexpected}},
    };
    for (const async_case& test : table) {
        SCOPED_TRACE(std::string(test.file ? test.file : "no handle") + ", throws " +
                     std::to_string(static_cast<int>(test.when)));
        media_handle_ptr handle;
        if (test.file)
            handle = media_file::open(fixture(test.file));

        // The capture starts before the call, so records written on the worker thread are
        // included.
        qmtest::ChannelCapture log(dt_log_error);
        auto seen = std::make_shared<calls_seen>();
        auto end = std::make_shared<job_end>();
        std::future<void> ended = end->ended.get_future();
        media_file::receive_thumbnail_async(handle, recording_callback{seen, std::move(end), test.when}, -1,
                                            DT_PIX_FMT_RGB24, 160, 0);
        // Waiting for the job's end before reading ensures no call can still arrive.
        ended.wait();

        // The callback wrote from another thread, so the record is read under the same mutex.
        std::lock_guard<std::mutex> lock(seen->mutex);
        ASSERT_EQ(seen->calls.size(), 1u);
        const calls_seen::call& call = seen->calls.front();
        EXPECT_EQ(call.result, test.result);
        EXPECT_NE(call.thread, std::this_thread::get_id());
        if (test.result == media_file::Success) {
            ASSERT_TRUE(call.value);
            EXPECT_EQ(call.value->get_width(), 160);
            // h264_aac.mp4 is 320x240, so width 160 gives 160*240/320 = 120.
            EXPECT_EQ(call.value->get_height(), 120);
            EXPECT_EQ(call.value->get_pixel_format(), DT_PIX_FMT_RGB24);
        } else {
            EXPECT_FALSE(call.value);
        }
        const std::vector<std::string> lines = qmtest::split_lines(log.text());
        ASSERT_EQ(lines.size(), test.logged.size()) << log.text();
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find("][" + test.logged[i].substr(1)), std::string::npos) << lines[i];
    }
}

TEST(ReceiveThumbnailAsync, KeepsTheFileOpenAfterTheCallerLetsGo) {
    media_handle_ptr handle = media_file::open(fixture("thumb_1080p.mp4"));
    auto seen = std::make_shared<calls_seen>();
    auto end = std::make_shared<job_end>();
    std::future<void> ended = end->ended.get_future();
    media_file::receive_thumbnail_async(handle, recording_callback{seen, std::move(end), throws::never}, -1,
                                        DT_PIX_FMT_RGB24, 160, 0);
    // The caller's reference is dropped before the job ends, so success shows the job keeps its
    // own.
    handle.reset();
    ended.wait();

    std::lock_guard<std::mutex> lock(seen->mutex);
    ASSERT_EQ(seen->calls.size(), 1u);
    EXPECT_EQ(seen->calls.front().result, media_file::Success);
    ASSERT_TRUE(seen->calls.front().value);
    // The 1920x1080 fixture at width 160 gives 90.
    EXPECT_EQ(seen->calls.front().value->get_height(), 90);
}

}  // namespace
