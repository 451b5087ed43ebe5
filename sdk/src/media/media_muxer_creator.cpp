/*
 * Chooses a muxer from the parts of an id. The element family with "ppm" gives a raw-file muxer,
 * "ffmpeg" gives an FFmpeg container muxer named by the second part, and anything else throws
 * error_invalid_format.
 */
#include "media/media_muxer_creator.h"

#include <boost/make_shared.hpp>

#include "ffmpeg/ff_simple_media_muxer.h"
#include "media/element_id.h"
#include "media/raw_file.h"

namespace quillmark {
namespace media {

media_muxer_ptr media_muxer_creator::create(const std::string& id, const std::string& path,
                                            std::vector<void*> contexts) {
    const std::vector<std::string> parts = details::split_element_id(id);
    // Only the first two parts are tested, and any further ones are ignored; the raw-file muxer
    // drops `contexts`.
    if (parts.size() >= 2 && parts[0] == details::element_family && parts[1] == "ppm")
        return boost::make_shared<raw_file>(path);
    if (parts.size() >= 2 && parts[0] == "ffmpeg")
        return boost::make_shared<ff_simple_media_muxer>(parts[1], path, std::move(contexts));
    BOOST_THROW_EXCEPTION(error_invalid_format());
}

// An FFmpeg muxer made through this form gets an empty context list.
media_muxer_ptr media_muxer_creator::create(const std::string& id, const std::string& path) {
    return create(id, path, std::vector<void*>());
}

}  // namespace media
}  // namespace quillmark
