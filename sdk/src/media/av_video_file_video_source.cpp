/*
 * Forwards each call of the picture side to the av_video_file_impl that owns it, so reading,
 * skipping, enabling, the position and the format all come from the file, which shares one demuxer
 * between this side and the sound side; the side keeps nothing but the pointer.
 */
#include "media/av_video_file_video_source.h"

#include "media/av_video_file_impl.h"

namespace quillmark {
namespace media {

double av_video_file_video_source::get_duration() const { return file_->get_video_duration(); }

double av_video_file_video_source::get_current_pos() const { return file_->get_video_position(); }

double av_video_file_video_source::skip(double ms) { return file_->skip_video(ms); }

bool av_video_file_video_source::enabled() const { return file_->video_enabled(); }

void av_video_file_video_source::enabled(bool on) { file_->enable_video(on); }

boost::shared_ptr<media_data_timed<video_data>> av_video_file_video_source::read_video() {
    return file_->read_video();
}

video_format_ptr av_video_file_video_source::get_video_format() const { return file_->get_video_format(); }

double av_video_file_video_source::get_frame_rate() const { return file_->get_frame_rate(); }

}  // namespace media
}  // namespace quillmark
