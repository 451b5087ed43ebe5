#pragma once
// Whether the video-to-audio conversion may copy the input's audio stream
// unchanged instead of transcoding it.

#include <string>

#include "core/media_settings.h"
#include "media/media_probe.h"

namespace quillmark {
namespace media {

// True when one of the comma-separated names of `list` equals `name`,
// ignoring case.
bool formatInList(const std::string& list, const std::string& name);

// Copy when copying is allowed, the probe found a bit rate, the settings hold
// a "preset" whose codec and container the stream already has (an unknown
// preset stands for AAC in "mp4"), and "audio-bitrate" is absent, not
// positive, or less than 16000 bit/s from the stream's rate. Throws
// boost::bad_lexical_cast for an "audio-bitrate" that is not an integer.
bool can_copy_audio(bool allowCopy, const MediaInfo& info, const media_settings& settings);

// The stream copy's "output-format" for a preset name: "mp3", "ogg", "ipod",
// or empty (the copy's default container) for an unknown one.
std::string copy_output_format(const std::string& preset);

}  // namespace media
}  // namespace quillmark
