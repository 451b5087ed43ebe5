/*
 * Out-of-line parts of the encoder queue: the registry's explicit instantiation, the timed forward
 * that drops the time, and the destructor that frees the impl.
 */
#include "media/video_encoder_queue.h"

namespace quillmark {
namespace media {

template class encoder_factory<video_encoder_queue, video_encoder_queue::Impl, media_settings>;

void video_encoder_queue::Impl::send_video(const media_data_timed<video_data>* timed) {
    if (timed)
        send_video(timed->data.get());
}

video_encoder_queue::~video_encoder_queue() { delete impl_; }

}  // namespace media
}  // namespace quillmark
