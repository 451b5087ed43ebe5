#pragma once
// Helpers of the video-to-audio tests: what the ffmpeg tool makes of an output.

#include <map>
#include <string>

#include <boost/filesystem.hpp>

#include "media_test_support.h"

namespace qmtest {
namespace conversion {

// Samples per channel that ffmpeg decodes from the first audio stream; the
// encoder delay and padding that the container records are taken off.
inline long decoded_samples(const boost::filesystem::path& file) {
    const std::string bytes = ffmpeg_audio(file, "-ac 1 -c:a pcm_f32le -f f32le");
    return static_cast<long>(bytes.size() / 4);
}

// What ffmpeg complains about while decoding every stream of the file; empty
// for a clean file.
inline std::string decode_errors(const boost::filesystem::path& file) {
    return run("ffmpeg -nostdin -v error -i " + quoted(file.string()) + " -f null - 2>&1").out;
}

// The container's fields: "format_name", "nb_streams", "tag:major_brand".
inline std::map<std::string, std::string> container_of(const boost::filesystem::path& file) {
    const auto entries = probe_entries("-show_entries format=format_name,nb_streams:format_tags=major_brand", file);
    return entries.empty() ? std::map<std::string, std::string>() : entries.front();
}

// Samples in one frame of the codec as ffprobe names it: the most a flushed
// encoder may add or a demuxer may round.
inline long frame_samples(const std::string& codec_name) {
    return codec_name == "mp3" ? 1152 : 1024;
}

}  // namespace conversion
}  // namespace qmtest
