#pragma once
// The demuxer over FFmpeg; media_splitter_creator makes it.

#include <string>

#include "ffmpeg/av_input_routines.h"
#include "media/input_stream.h"
#include "media/media_splitter.h"

namespace quillmark {
namespace media {

class ff_media_splitter : public media_splitter {
public:
    explicit ff_media_splitter(const char* path);
    explicit ff_media_splitter(InputStreamPtr stream);
    ff_media_splitter(InputStreamPtr stream, std::string format);
    // Takes an opened context as it is, without probing it.
    explicit ff_media_splitter(AVFormatContextPtr context);
    ~ff_media_splitter() override;
};

}  // namespace media
}  // namespace quillmark
