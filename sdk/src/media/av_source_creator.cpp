/*
 * Makes the preview player's pull sources, each an av_video_file over the given path.
 */
#include "media/av_source_creator.h"

#include <boost/make_shared.hpp>

#include "media/av_video_file.h"

namespace quillmark {
namespace media {

av_source_ptr av_source_creator::create(const char* path) { return boost::make_shared<av_video_file>(path); }

}  // namespace media
}  // namespace quillmark
