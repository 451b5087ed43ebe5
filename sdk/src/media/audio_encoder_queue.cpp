/*
 * Holds the audio encoder's out-of-line parts: the explicit registry instantiation, the
 * timed-chunk overload that passes on only the chunk's block, and the destructor that owns the
 * implementation.
 */
#include "media/audio_encoder_queue.h"

namespace quillmark {
namespace media {

template class encoder_factory<audio_encoder_queue, audio_encoder_queue::Impl, media_settings>;

void audio_encoder_queue::Impl::send_audio(const media_data_timed<audio_data>* chunk) {
    send_audio(chunk ? chunk->data.get() : nullptr);
}

audio_encoder_queue::~audio_encoder_queue() { delete impl_; }

}  // namespace media
}  // namespace quillmark
