#pragma once
// Opens pull sources for the preview player.

#include "media/av_source.h"

namespace quillmark {
namespace media {

class av_source_creator {
public:
    // A source over the file at `path` (an av_video_file). Every error of
    // opening it reaches the caller; no half-made source is returned.
    static av_source_ptr create(const char* path);
};

}  // namespace media
}  // namespace quillmark
