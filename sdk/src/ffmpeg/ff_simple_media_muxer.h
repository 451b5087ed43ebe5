#pragma once
// The FFmpeg container muxer: one output stream per encoder codec context.

#include <string>
#include <vector>

#include "media/media_muxer.h"

namespace quillmark {
namespace media {

class ff_simple_media_muxer : public media_muxer {
public:
    // `format` is an FFmpeg output format short name ("mp3", "ogg", "ipod");
    // `contexts` are the encoders' AVCodecContext* (their get_private_data),
    // one per stream in stream order, not owned: each encoder must outlive
    // open(). The output is always a local file, whatever the name looks like.
    // Throws error_invalid_format for a format FFmpeg does not know.
    ff_simple_media_muxer(const std::string& format, const std::string& filename, std::vector<void*> contexts);
    ~ff_simple_media_muxer() override;
};

}  // namespace media
}  // namespace quillmark
