#pragma once
// The gain filter: multiplies every sample by the parameter "gain" (1.0 until
// set) and keeps the result within [-1, 1].

#include "media/audio_filter.h"

namespace quillmark {
namespace media {

class audio_filter_amplify : public audio_filter {
public:
    // Throws errors::invalid_pointer for a null format, and the converters'
    // errors for a format they cannot take to packed float and back.
    explicit audio_filter_amplify(const audio_format* format);
    ~audio_filter_amplify() override;
};

}  // namespace media
}  // namespace quillmark
