#pragma once
// The libswresample converter behind audio_convert: any change of rate,
// sample format, channel count or layout.

#include <boost/shared_ptr.hpp>

#include "media/audio_convert.h"
#include "media/errors.h"

struct SwrContext;

namespace quillmark {
namespace media {

namespace details {
struct SwrContextFree_ {
    void operator()(SwrContext* context) const;
};
}  // namespace details

typedef boost::shared_ptr<SwrContext> SwrContextPtr;

class ff_swresample : public audio_convert {
public:
    // FFmpeg failures attach the negated code and the call's name.
    class error : public virtual errors::dt_error {};

    // Throws ff_swresample::error when libswresample refuses the pair, and
    // errors::invalid_pointer for a null format.
    ff_swresample(const audio_format* in, const audio_format* out);
    ~ff_swresample() override;
};

}  // namespace media
}  // namespace quillmark
