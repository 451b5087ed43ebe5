/*
 * Exercises media_file, which opens a path or a byte source into a media handle and describes that
 * handle: its video and audio stream counts, the container description and the handle itself. open
 * throws the splitter's failure, while open_async calls its receiver on another thread with a
 * result and a handle. The asynchronous tests wait on job_end's future until the job has ended,
 * then copy the recorded calls under their mutex, so they see every call the job made.
 */
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "core/dt_log.h"
#include "demux_support.h"
#include "media/errors.h"
#include "media/media_file.h"

using namespace quillmark;
using namespace quillmark::media;
using qmtest::demux::byte_source;
using qmtest::fixture;

namespace {

// What the callback of one open_async saw; each call's value is the handle.
typedef qmtest::calls_seen<media_file::OpenResult, media_handle_ptr> calls_seen;
using qmtest::job_end;

// Receiver handed to open_async. It shares the call record and job_end with the test through
// shared pointers, so both stay alive whichever side finishes first; it can also be told to throw
// after a successful call.
struct recording_callback {
    std::shared_ptr<calls_seen> seen;
    std::shared_ptr<job_end> end;
    bool throw_on_success = false;

    void operator()(media_file::OpenResult result, media_handle_ptr handle) const {
        seen->note(result, handle);
        if (throw_on_success && result == media_file::Success)
            throw std::runtime_error("receiver gone");
    }
};

// Opens `path` asynchronously and waits until the job has ended.
std::vector<calls_seen::call> open_and_wait(const std::string& path, bool throw_on_success = false) {
    auto seen = std::make_shared<calls_seen>();
    auto end = std::make_shared<job_end>();
    std::future<void> ended = end->ended.get_future();
    // The future is taken before end is moved into the callback, because end is empty after the
    // move.
    media_file::open_async(path, recording_callback{seen, std::move(end), throw_on_success});
    ended.wait();
    // seen's mutex guards the list of calls, so the copy is made under it.
    std::lock_guard<std::mutex> lock(seen->mutex);
    return seen->calls;
}

}  // namespace

TEST(MediaFileOpen, CountsVideoAndAudioStreams) {
    const struct {
        const char* file;
        int video;
        int audio;
    } cases[] = {
        {"h264_aac.mp4", 1, 1}, {"video_only.mp4", 1, 0}, {"tone.mp3", 0, 1}, {"surround_51.m4a", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const media_handle_ptr handle = media_file::open(fixture(c.file));
        const media_file_info_ptr info = media_file::get_media_file_info(handle);
        EXPECT_EQ(c.video, info->get_video_streams_count());
        EXPECT_EQ(c.audio, info->get_audio_streams_count());
        // The description hands back the splitter's own container description: the same pointer.
        EXPECT_EQ(handle->get_media_splitter()->get_file_info(), info->get_file_info());
        EXPECT_EQ(handle, info->get_media_handle());
        // Lookups by index 0 give an empty pointer even for files that have such a stream.
        EXPECT_FALSE(info->get_video_stream_info(0));
        EXPECT_FALSE(info->get_audio_stream_info(0));
    }
}

TEST(MediaFileOpen, ByteSourceWithFormat) {
    const media_handle_ptr handle = media_file::open(byte_source(fixture("tone.mp3")), "mp3");
    EXPECT_EQ(1, media_file::get_media_file_info(handle)->get_audio_streams_count());
    EXPECT_EQ(std::wstring(L"inputstream"), handle->get_media_splitter()->get_file_info()->get_file_name());
}

TEST(MediaFileOpen, FailuresPropagate) {
    try {
        media_file::open(fixture("no_such_file.mp4"));
        ADD_FAILURE() << "opened";
    } catch (const errors::failure& e) {
        EXPECT_STREQ("could't open file", e.what());
    }
    EXPECT_THROW(media_file::open(byte_source(fixture("not_media.txt")), ""), errors::failure);
    // An empty handle is refused with invalid_pointer rather than with a failure.
    EXPECT_THROW(media_file::get_media_file_info(media_handle_ptr()), errors::invalid_pointer);
}

// The description holds the handle weakly: it does not keep the file open.
TEST(MediaFileInfo, ForgetsTheHandleWithItsLastOwner) {
    media_handle_ptr handle = media_file::open(fixture("h264_aac.mp4"));
    const media_file_info_ptr info = media_file::get_media_file_info(handle);
    handle.reset();
    EXPECT_FALSE(info->get_media_handle());
    EXPECT_FALSE(info->get_file_info());
    // The stream counts were taken when the description was made and remain after the handle is
    // gone.
    EXPECT_EQ(1, info->get_video_streams_count());
    EXPECT_EQ(1, info->get_audio_streams_count());
}

TEST(MediaFileOpenAsync, MissingFileFailsOnceOnAnotherThread) {
    const auto calls = open_and_wait(fixture("no_such_file.mp4"));
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(media_file::Failure, calls[0].result);
    EXPECT_FALSE(calls[0].value);
    // The receiver ran on a thread other than the caller's.
    EXPECT_NE(std::this_thread::get_id(), calls[0].thread);
}

TEST(MediaFileOpenAsync, OpensOnceOnAnotherThread) {
    const std::string path = fixture("h264_aac.mp4");
    const auto calls = open_and_wait(path);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(media_file::Success, calls[0].result);
    EXPECT_NE(std::this_thread::get_id(), calls[0].thread);
    ASSERT_TRUE(calls[0].value);

    // Nothing has been read yet: the first packet is the file's first.
    const media_packet_ptr first = calls[0].value->get_media_splitter()->read_packet();
    // A fresh synchronous open of the same file gives the reference first packet.
    const media_packet_ptr expected = media_file::open(path)->get_media_splitter()->read_packet();
    ASSERT_TRUE(first);
    EXPECT_EQ(expected->get_stream_index(), first->get_stream_index());
    EXPECT_EQ(expected->get_dts(), first->get_dts());
    EXPECT_EQ(expected->get_size(), first->get_size());
}

// A receiver that throws on success gets no second call: the exception goes
// to the error log instead.
TEST(MediaFileOpenAsync, ThrowingSuccessCallbackIsCalledOnce) {
    // Collects the error channel's text so that it can be searched afterwards.
    qmtest::ChannelCapture log(dt_log_error);
    const auto calls = open_and_wait(fixture("h264_aac.mp4"), true);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(media_file::Success, calls[0].result);
    // The log entry names the open_async call and carries the exception's message.
    EXPECT_NE(std::string::npos, log.text().find("[media_file::open_async]"));
    EXPECT_NE(std::string::npos, log.text().find("receiver gone"));
}
