/*
 * Ties ff_swresample to its libswresample Impl and defines the deleter its shared pointer uses.
 */
#include "ffmpeg/ff_swresample.h"

extern "C" {
#include <libswresample/swresample.h>
}

#include "ffmpeg/ff_swresample_impl.h"

namespace quillmark {
namespace media {

// swr_free takes the pointer's address and nulls it; only this local copy is cleared.
void details::SwrContextFree_::operator()(SwrContext* context) const { swr_free(&context); }

ff_swresample::ff_swresample(const audio_format* in, const audio_format* out)
    : audio_convert(new ff_swresample_impl(in, out)) {}

ff_swresample::~ff_swresample() = default;

}  // namespace media
}  // namespace quillmark
