/*
 * Builds the gain filter by handing a new amplify implementation, made for the given format, to
 * the filter base, which owns it.
 */
#include "media/audio_filter_amplify.h"

#include "media/audio_filter_amplify_impl.h"

namespace quillmark {
namespace media {

audio_filter_amplify::audio_filter_amplify(const audio_format* format)
    : audio_filter(new audio_filter_amplify_impl(format)) {}

audio_filter_amplify::~audio_filter_amplify() = default;

}  // namespace media
}  // namespace quillmark
