/*
 * Binds audio_decoder to the FFmpeg implementation, built from the given decoder description.
 */
#include "ffmpeg/ff_audio_decoder.h"

#include "ffmpeg/ff_audio_decoder_impl.h"

namespace quillmark {
namespace media {

ff_audio_decoder::ff_audio_decoder(const audio_decoder_info* info) : audio_decoder(new ff_audio_decoder_impl(info)) {}

ff_audio_decoder::~ff_audio_decoder() = default;

}  // namespace media
}  // namespace quillmark
