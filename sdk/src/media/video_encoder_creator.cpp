/*
 * Builds video encoders from element ids. Each overload ends in the std::string form, which turns
 * the id into a registered name with details::encoder_name and asks the video encoder registry for
 * it.
 */
#include "media/video_encoder_creator.h"

#include "media/element_id.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

video_encoder_queue_ptr video_encoder_creator::create(const char* id, media_settings_ptr settings) {
    // Checked first, since constructing std::string from a null pointer is undefined.
    if (!id)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    return create(std::string(id), std::move(settings));
}

video_encoder_queue_ptr video_encoder_creator::create(const std::string& id, media_settings_ptr settings) {
    const std::string name = details::encoder_name(id);
    return video_encoder_factory::get()->create(name, std::move(settings));
}

video_encoder_queue_ptr video_encoder_creator::create(media_settings_ptr settings) {
    // Null settings give an empty id, which goes through encoder_name like any other.
    const std::string id = settings ? settings->get_param("video_encoder") : std::string();
    return create(id, std::move(settings));
}

video_encoder_queue_ptr video_encoder_creator::create(const char* id) { return create(id, media_settings_ptr()); }

}  // namespace media
}  // namespace quillmark
