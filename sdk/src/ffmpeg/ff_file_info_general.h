#pragma once
// The container description of an FFmpeg input. It reads the context at every
// call, so it shows what FFmpeg holds now and is valid only while the context
// lives (as long as the demuxer that made it).

#include "media/file_info_general.h"

struct AVFormatContext;

namespace quillmark {
namespace media {

class ff_file_info_general : public file_info_general {
public:
    explicit ff_file_info_general(AVFormatContext* context);
    ~ff_file_info_general() override;

    // Describes `context` from now on.
    void set(AVFormatContext* context);
};

}  // namespace media
}  // namespace quillmark
