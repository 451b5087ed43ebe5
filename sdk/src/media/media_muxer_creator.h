#pragma once
// Makes muxers from ids: "ffmpeg/" and an FFmpeg output format short name
// (mp3, ogg, ipod, ...) for the FFmpeg container muxer, or "quillmark/ppm"
// for the raw-file muxer.

#include <string>
#include <vector>

#include "media/errors.h"
#include "media/media_muxer.h"

namespace quillmark {
namespace media {

class media_muxer_creator {
public:
    // An id of neither form.
    class error_invalid_format : public errors::error {
    public:
        error_invalid_format() : errors::dt_error() {}
    };

    // `contexts` are the encoders' codec contexts (their get_private_data),
    // one per output stream in stream order; the raw-file muxer takes none.
    // Throws error_invalid_format for an id of neither form, and the muxer's
    // own errors (an unknown FFmpeg format, a file that cannot be made).
    static media_muxer_ptr create(const std::string& id, const std::string& path, std::vector<void*> contexts);
    static media_muxer_ptr create(const std::string& id, const std::string& path);
};

}  // namespace media
}  // namespace quillmark
