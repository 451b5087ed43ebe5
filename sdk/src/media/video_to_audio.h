#pragma once
// Converting the sound of a media file into an MP3, Ogg Vorbis or M4A file.
//
// convert() copies its arguments into a job, queues it on a worker pool and
// returns the job's Controller at once. On the pool thread the job probes the
// input and then either copies its first audio stream unchanged (when the
// stream already fits the preset and, if one is asked for, the bit rate) or
// transcodes it in chunks of 1000 ms. Every report reaches the callback on
// that pool thread; a job ends with exactly one of Finished, Cancelled or
// Failed. A copy reports nothing before its end and honours cancel only;
// transcoding reports Progress before each chunk and honours pause, resume
// and cancel between chunks. The library never deletes the output file: a
// cancelled or failed job may leave a partial file behind.
//
// Parameters the caller writes (the job works on its own copy of the set):
//   "preset"              "mp3", "ogg" or "m4a", exactly. Absent: no copy, and
//                         the encoder and muxer keys must come from the caller.
//   "audio-bitrate"       bit/s as an integer; absent or empty: 192000 when
//                         transcoding, and any rate may be copied.
//   "same-audio-bitrate"  "1": the source's rate (at most 360000) instead.
//   "embed-cover"         "1": an MJPEG cover 320 pixels wide, MP3 only: the
//                         given picture, else a thumbnail of the input's video.
//   "metadata:<tag>"      tags of the output file.
//   "audio-codec", "media-format"  override what the preset chooses.

#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "core/controller.h"
#include "core/media_settings.h"
#include "media/types.h"
#include "media/video_data.h"

namespace quillmark {

class thread_pool;

namespace media {

class video_to_audio {
public:
    // The value passed with each state: the fraction done with Progress, 1.0
    // with Finished and Resumed, 0.0 otherwise.
    enum State {
        Progress = 0,
        Finished = 1,
        Cancelled = 2,
        Paused = 3,
        Resumed = 4,
        Failed = 5,
    };

    // May be empty.
    typedef boost::function<void(State, double)> StateCallback;

    // The job runs on a process-wide pool of max(1, hardware threads - 1)
    // workers, made on the first call. A paused job keeps its worker.
    static boost::shared_ptr<Controller> convert(std::string input, std::string output, StateCallback callback,
                                                 media_settings_ptr settings, bool allowCopy,
                                                 video_data_ptr picture);
    // The same on the caller's pool, which must outlive the job.
    static boost::shared_ptr<Controller> convert(thread_pool& pool, std::string input, std::string output,
                                                 StateCallback callback, media_settings_ptr settings,
                                                 bool allowCopy, video_data_ptr picture);

    // An encoded picture (a JPEG or PNG file's bytes) as a cover: 320 pixels
    // wide, YUVJ420P; null when the bytes hold no picture.
    static video_data_ptr createThumbnail(const std::vector<unsigned char>& picture);
};

// A positive rate, at most 360000; otherwise 360000 for FLAC and Nellymoser
// sources and 128000 for any other.
int normalize_bitrate(int bitrate, dt_codec_id_t codec);

}  // namespace media
}  // namespace quillmark
