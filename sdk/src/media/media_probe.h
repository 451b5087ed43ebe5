#pragma once
// What the conversion driver learns about an input before it chooses between
// copying its audio stream and transcoding it.

#include <string>

#include "media/types.h"

namespace quillmark {
namespace media {

struct MediaInfo {
    bool has_bitrate = false;
    int bitrate = 0;  // bit/s
    // The demuxer's comma-separated names, e.g. "mov,mp4,m4a,3gp,3g2,mj2".
    std::string format_name;
    unsigned int streams_count = 0;
    // Of the first audio stream.
    dt_codec_id_t codec_id = DT_CODEC_ID_NONE;
};

// Fills `info` from the input's first audio stream, as far as it gets before
// anything throws: what opening and describing the input throws passes on.
// A single-stream file whose stream reports an implausible rate (outside
// 48000 to 1000000) is judged by the file's overall rate.
void probe_media(const std::string& input, MediaInfo& info);

}  // namespace media
}  // namespace quillmark
