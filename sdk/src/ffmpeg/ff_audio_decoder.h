#pragma once

#include "media/audio_decoder.h"

namespace quillmark {
namespace media {

class ff_audio_decoder : public audio_decoder {
public:
    // Opens FFmpeg's decoder for the description; throws as
    // audio_decoder::create does.
    explicit ff_audio_decoder(const audio_decoder_info* info);
    ~ff_audio_decoder() override;
};

}  // namespace media
}  // namespace quillmark
