#pragma once
// Makes audio encoders from element ids, "quillmark/" and a registered name.

#include <string>

#include "core/media_settings.h"
#include "media/audio_encoder_queue.h"
#include "media/audio_format.h"

namespace quillmark {
namespace media {

class audio_encoder_creator {
public:
    // The encoder registered under the id's name, made from a copy of
    // `settings` (which may be null) with `format` serialised over it (a null
    // format adds nothing); the caller's set is not changed. Null for a name
    // that is not registered. Throws errors::invalid_operation for an id of
    // another form, and the encoder's own errors.
    static audio_encoder_queue_ptr create(const std::string& id, const audio_format* format,
                                          media_settings_ptr settings);
};

}  // namespace media
}  // namespace quillmark
