#pragma once
// The description of one FFmpeg stream: a snapshot that keeps no pointer into
// FFmpeg, so it stays valid after the demuxer is gone.

#include "media/stream_info.h"

struct AVFormatContext;
struct AVStream;

namespace quillmark {
namespace media {

class ff_stream_info : public stream_info {
public:
    // Throws errors::invalid_pointer for a null stream or a stream without
    // codec parameters.
    static stream_info_ptr create(const AVFormatContext* context, const AVStream* stream);

    ff_stream_info(const AVFormatContext* context, const AVStream* stream);
    ~ff_stream_info() override;
};

}  // namespace media
}  // namespace quillmark
