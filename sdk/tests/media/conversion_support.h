#pragma once
// Helpers of the video-to-audio tests: what the ffmpeg tool makes of an output.

#include <map>
#include <string>

#include "remux_support.h"

namespace conversiontest {

// Samples per channel that ffmpeg decodes from the first audio stream; the
// encoder delay and padding that the container records are taken off.
inline long decoded_samples(const std::string& file) {
    const std::string bytes = remuxtest::output_of("ffmpeg -nostdin -v error -i " + remuxtest::quoted(file) +
                                                   " -map 0:a:0 -ac 1 -c:a pcm_f32le -f f32le -");
    return static_cast<long>(bytes.size() / 4);
}

// What ffmpeg complains about while decoding every stream of the file; empty
// for a clean file.
inline std::string decode_errors(const std::string& file) {
    return remuxtest::run("ffmpeg -nostdin -v error -i " + remuxtest::quoted(file) + " -f null - 2>&1").out;
}

// The container's fields: "format_name", "nb_streams", "tag:major_brand".
inline std::map<std::string, std::string> container_of(const std::string& file) {
    const auto entries =
        remuxtest::probe_entries("-show_entries format=format_name,nb_streams:format_tags=major_brand", file);
    return entries.empty() ? std::map<std::string, std::string>() : entries.front();
}

// Samples in one frame of the codec as ffprobe names it: the most a flushed
// encoder may add or a demuxer may round.
inline long frame_samples(const std::string& codec_name) {
    return codec_name == "mp3" ? 1152 : 1024;
}

}  // namespace conversiontest
