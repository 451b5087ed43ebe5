/*
 * Forwards av_video_file's calls to one av_video_file_impl, which the base owns and deletes;
 * file_impl_ keeps a typed copy of that pointer for the counters.
 */
#include "media/av_video_file.h"

#include "media/av_video_file_impl.h"

namespace quillmark {
namespace media {

// Delegates so that one impl goes to both the base and file_impl_.
av_video_file::av_video_file(const char* path) : av_video_file(new av_video_file_impl(path)) {}

av_video_file::av_video_file(av_video_file_impl* impl) : av_source(impl), file_impl_(impl) {}

av_video_file::~av_video_file() = default;

std::size_t av_video_file::get_video_packets_count() const { return file_impl_->get_video_packets_count(); }

std::size_t av_video_file::get_audio_packets_count() const { return file_impl_->get_audio_packets_count(); }

int av_video_file::get_audio_samples_count() const { return file_impl_->get_audio_samples_count(); }

}  // namespace media
}  // namespace quillmark
