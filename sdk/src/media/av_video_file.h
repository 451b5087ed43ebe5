#pragma once
// The pull source over a media file: its first audio stream resampled to
// 44100 Hz signed 16-bit stereo, and its first video stream scaled to 640
// pixels wide in RGB24.
//
// Sound comes in blocks of (int)(44100 x ms / 1000 + 0.5) samples, fewer in
// the last one, which carries what the decoder and the resampler still held at
// the end of the file. A block's position is the last seek target plus the
// durations handed out since. A seek aims the demuxer early enough for the
// sound to start at or before the target and drops what is decoded before it,
// so the first block starts at the target.
//
// A picture is 640 pixels wide and as high as its own aspect ratio makes it
// (truncated); a stream whose picture size or pixel format changes midway is
// scaled picture by picture. get_video_format() describes the stream as it
// was opened. A picture shares the converter's one target picture and stays
// valid until the next read_video(); duplicate() keeps it longer. Pictures the
// decoder holds for reordering come out at the end of the file.
//
// Each side queues the packets demuxed for it until it reads them, without a
// limit: a side nobody reads should be switched off, which drops what it had
// queued and stops queuing. Switching it on again restarts its decoder.

#include <cstddef>

#include "media/av_source.h"

namespace quillmark {
namespace media {

class av_video_file_impl;

class av_video_file : public av_source {
public:
    // Throws the demuxer's errors for a file that cannot be opened or read,
    // decoder::create_error for a stream that cannot be decoded, the
    // resampler's errors, and picture_convert::error for a video stream that
    // reports no picture size (width or height 0) or one the scaler refuses.
    explicit av_video_file(const char* path);
    ~av_video_file() override;

    // What the source holds now: packets demuxed for each side and not yet
    // decoded, and resampled samples not yet handed out.
    std::size_t get_video_packets_count() const;
    std::size_t get_audio_packets_count() const;
    int get_audio_samples_count() const;

private:
    explicit av_video_file(av_video_file_impl* impl);

    av_video_file_impl* file_impl_;  // the base's Impl, typed; owned by the base
};

}  // namespace media
}  // namespace quillmark
