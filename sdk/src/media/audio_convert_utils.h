#pragma once

#include "media/audio_convert.h"

namespace quillmark {
namespace media {
namespace audio_convert_utils {

// A converter from `in` to `out` (output first): a pass-through FIFO when the
// two formats are equal field for field (layouts as stored), an FFmpeg
// resampler otherwise. Throws errors::invalid_pointer for a null format.
audio_convert_ptr create_resample_convert(const audio_format* out, const audio_format* in);

}  // namespace audio_convert_utils
}  // namespace media
}  // namespace quillmark
