/*
 * Forwards each audio_source call to the owning av_video_file_impl, which does all the decoding,
 * resampling and timing.
 */
#include "media/av_video_file_audio_source.h"

#include "media/av_video_file_impl.h"

namespace quillmark {
namespace media {

double av_video_file_audio_source::get_duration() const { return file_->get_audio_duration(); }

double av_video_file_audio_source::get_current_pos() const { return file_->get_audio_position(); }

// Returns the sound position after the dropped block, not the length skipped.
double av_video_file_audio_source::skip(double ms) { return file_->skip_audio(ms); }

bool av_video_file_audio_source::enabled() const { return file_->audio_enabled(); }

void av_video_file_audio_source::enabled(bool on) { file_->enable_audio(on); }

boost::shared_ptr<media_data_timed<audio_data>> av_video_file_audio_source::read_audio(double ms) {
    return file_->read_audio(ms);
}

audio_format_ptr av_video_file_audio_source::get_audio_format() const { return file_->get_audio_format(); }

}  // namespace media
}  // namespace quillmark
