#pragma once
// The transcoding method of the video-to-audio conversion: the input's first
// audio stream decoded in chunks of 1000 ms, encoded by the preset's encoder,
// with an optional MJPEG cover, into the preset's container.

#include <string>

#include <boost/shared_ptr.hpp>

#include "core/controller.h"
#include "core/media_settings.h"
#include "media/media_probe.h"
#include "media/video_data.h"
#include "media/video_to_audio.h"

namespace quillmark {
namespace media {

// "<input: IN; output: OUT>", the head of the conversion's log lines.
std::string conversion_context_text(const std::string& input, const std::string& output);

// Runs on the job's thread and returns Finished, Cancelled or Failed without
// reporting it; Progress, Paused and Resumed go to `callback` as they happen.
// Before every chunk it honours a cancel and, while paused, polls every
// 100 ms. Writes its encoder and muxer keys into `settings`, the job's own
// copy. Every failure, a throwing callback included, is logged and returned
// as Failed.
video_to_audio::State convert_impl(const boost::shared_ptr<Controller::Impl>& control, const MediaInfo& info,
                                   const std::string& input, const std::string& output,
                                   const video_to_audio::StateCallback& callback, const media_settings_ptr& settings,
                                   const video_data_ptr& picture);

}  // namespace media
}  // namespace quillmark
