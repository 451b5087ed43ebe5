#pragma once
// Helpers of the video-to-audio tests: what the ffmpeg tools make of an output.

#include <map>
#include <string>

#include <boost/filesystem.hpp>

#include "ffmpeg_oracle.h"

namespace qmtest {
namespace conversion {

using oracle::decode_errors;
using oracle::decoded_samples;

// The container's fields: "format_name", "nb_streams", "tag:major_brand".
inline std::map<std::string, std::string> container_of(const boost::filesystem::path& file) {
    return oracle::container_fields(file);
}

// Samples in one frame of the codec as ffprobe names it: the most a flushed
// encoder may add or a demuxer may round.
inline long frame_samples(const std::string& codec_name) {
    return codec_name == "mp3" ? 1152 : 1024;
}

}  // namespace conversion
}  // namespace qmtest
