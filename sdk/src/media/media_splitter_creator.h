#pragma once
// Opens demuxers. Both forms throw errors::failure when the input cannot be
// opened ("could't open file", "could't open stream") or probed ("could't
// receive stream info"), with the FFmpeg code and call attached.

#include <string>

#include "media/input_stream.h"
#include "media/media_splitter.h"

namespace quillmark {
namespace media {

class media_splitter_creator {
public:
    // A local file: no other protocol may be reached through it.
    static media_splitter_ptr create(const char* path);
    // A byte source; `format` is an FFmpeg input format short name, empty to
    // probe. Nothing outside the stream may be reached through it.
    static media_splitter_ptr create(InputStreamPtr stream, std::string format);
};

}  // namespace media
}  // namespace quillmark
