/*
 * Defines the converter's destructor and convert, which pushes one block and then pops every
 * sample waiting.
 */
#include "media/audio_convert.h"

namespace quillmark {
namespace media {

audio_convert::~audio_convert() = default;

audio_data_ptr audio_convert::convert(const audio_data* block) {
    push_back(block);
    return pop_front(get_samples_count());
}

}  // namespace media
}  // namespace quillmark
