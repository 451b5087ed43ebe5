/*
 * Both forms build an ff_media_splitter and return it as a shared demuxer: one from a file path,
 * the other from a byte stream with an optional format name.
 */
#include "media/media_splitter_creator.h"

#include <boost/make_shared.hpp>

#include "ffmpeg/ff_media_splitter.h"

namespace quillmark {
namespace media {

media_splitter_ptr media_splitter_creator::create(const char* path) {
    return boost::make_shared<ff_media_splitter>(path);
}

media_splitter_ptr media_splitter_creator::create(InputStreamPtr stream, std::string format) {
    return boost::make_shared<ff_media_splitter>(std::move(stream), format);
}

}  // namespace media
}  // namespace quillmark
