/*
 * Makes an audio encoder by turning the element id into a registered name and layering the
 * format's serialised parameters over a set made from the caller's. It then asks the audio encoder
 * registry for that name.
 */
#include "media/audio_encoder_creator.h"

#include "media/element_id.h"

namespace quillmark {
namespace media {

audio_encoder_queue_ptr audio_encoder_creator::create(const std::string& id, const audio_format* format,
                                                      media_settings_ptr settings) {
    const std::string name = details::encoder_name(id);
    // The format's keys win over the caller's.
    const media_settings_ptr copy = media_settings::create(settings);
    copy->apply_from(audio_format::serialize(format));
    return audio_encoder_factory::get()->create(name, copy);
}

}  // namespace media
}  // namespace quillmark
