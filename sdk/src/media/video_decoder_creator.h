#pragma once
// Makes video decoders from stream descriptions.

#include "media/decoder_info.h"
#include "media/video_decoder.h"

namespace quillmark {
namespace media {

class video_decoder_creator {
public:
    // An FFmpeg decoder when the description's codec base is FFmpeg, otherwise
    // null. Throws errors::invalid_pointer for a null description and
    // decoder::create_error when the codec is missing or does not open.
    static video_decoder_ptr create(const video_decoder_info* info);
    // `settings` are accepted and not read.
    static video_decoder_ptr create(const video_decoder_info* info, const additional_settings* settings);
};

}  // namespace media
}  // namespace quillmark
