#pragma once
// The picture side of an av_video_file; all its work is the file's.

#include "media/video_source.h"

namespace quillmark {
namespace media {

class av_video_file_impl;

class av_video_file_video_source : public video_source {
public:
    // `file` owns the side and outlives it.
    explicit av_video_file_video_source(av_video_file_impl* file) : file_(file) {}

    double get_duration() const override;
    // The position of the last picture handed out.
    double get_current_pos() const override;
    // Reads pictures until their durations add up to `ms` or none is left.
    double skip(double ms) override;
    bool enabled() const override;
    void enabled(bool on) override;
    boost::shared_ptr<media_data_timed<video_data>> read_video() override;
    video_format_ptr get_video_format() const override;
    double get_frame_rate() const override;

private:
    av_video_file_impl* file_;
};

}  // namespace media
}  // namespace quillmark
