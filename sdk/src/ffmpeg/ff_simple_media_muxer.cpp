/*
 * Wraps ff_simple_media_muxer_impl in the media_muxer interface: the constructor forwards the
 * format, file name and encoder contexts, and the impl does the stream setup and the writing.
 */
#include "ffmpeg/ff_simple_media_muxer.h"

#include "ffmpeg/ff_simple_media_muxer_impl.h"

namespace quillmark {
namespace media {

ff_simple_media_muxer::ff_simple_media_muxer(const std::string& format, const std::string& filename,
                                             std::vector<void*> contexts)
    : media_muxer(new ff_simple_media_muxer_impl(format, filename, std::move(contexts))) {}

ff_simple_media_muxer::~ff_simple_media_muxer() = default;

}  // namespace media
}  // namespace quillmark
