#pragma once
// The video decoder over FFmpeg; video_decoder_creator makes it.

#include "media/video_decoder.h"

namespace quillmark {
namespace media {

class ff_video_decoder : public video_decoder {
public:
    // Opens the codec the description names. `settings` are accepted and not
    // read. Throws errors::invalid_pointer for a null description and
    // decoder::create_error when the codec is missing or does not open.
    explicit ff_video_decoder(const video_decoder_info* info, const additional_settings* settings = nullptr);
    ~ff_video_decoder() override;
};

}  // namespace media
}  // namespace quillmark
