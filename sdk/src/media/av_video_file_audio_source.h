#pragma once
// The sound side of an av_video_file; all its work is the file's.

#include "media/audio_source.h"

namespace quillmark {
namespace media {

class av_video_file_impl;

class av_video_file_audio_source : public audio_source {
public:
    // `file` owns the side and outlives it.
    explicit av_video_file_audio_source(av_video_file_impl* file) : file_(file) {}

    double get_duration() const override;
    double get_current_pos() const override;
    // Reads a block of `ms` and drops it.
    double skip(double ms) override;
    bool enabled() const override;
    void enabled(bool on) override;
    boost::shared_ptr<media_data_timed<audio_data>> read_audio(double ms) override;
    audio_format_ptr get_audio_format() const override;

private:
    av_video_file_impl* file_;
};

}  // namespace media
}  // namespace quillmark
