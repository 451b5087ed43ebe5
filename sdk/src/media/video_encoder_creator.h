#pragma once
// Makes video encoders from element ids, "quillmark/" and a registered name
// ("quillmark/ffmpeg", "quillmark/ppm").

#include <string>

#include "core/media_settings.h"
#include "media/video_encoder_queue.h"

namespace quillmark {
namespace media {

class video_encoder_creator {
public:
    // The encoder registered under the id's name, given `settings` as they
    // are; null for a name that is not registered. Throws
    // errors::invalid_operation for an id of another form, and the encoder's
    // own errors.
    static video_encoder_queue_ptr create(const char* id, media_settings_ptr settings);
    static video_encoder_queue_ptr create(const std::string& id, media_settings_ptr settings);
    // The id is the parameter "video_encoder"; absent, it fails as an empty id.
    static video_encoder_queue_ptr create(media_settings_ptr settings);
    // No settings.
    static video_encoder_queue_ptr create(const char* id);
};

}  // namespace media
}  // namespace quillmark
