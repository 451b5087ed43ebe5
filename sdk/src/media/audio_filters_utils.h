#pragma once
// Makes the library's audio filters.

#include "media/audio_filter.h"

namespace quillmark {
namespace media {
namespace audio_filters_utils {

// A gain filter for blocks of `format`, at gain 1.0. Throws as
// audio_filter_amplify's constructor.
audio_filter_ptr create_amplify(const audio_format* format);

}  // namespace audio_filters_utils
}  // namespace media
}  // namespace quillmark
