/*
 * Makes the library's audio filters behind a shared pointer; the gain filter is built with
 * make_shared from the given format.
 */
#include "media/audio_filters_utils.h"

#include <boost/make_shared.hpp>

#include "media/audio_filter_amplify.h"

namespace quillmark {
namespace media {
namespace audio_filters_utils {

audio_filter_ptr create_amplify(const audio_format* format) {
    return boost::make_shared<audio_filter_amplify>(format);
}

}  // namespace audio_filters_utils
}  // namespace media
}  // namespace quillmark
