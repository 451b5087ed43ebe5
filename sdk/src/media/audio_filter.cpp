#include "media/audio_filter.h"

namespace quillmark {
namespace media {

audio_filter::~audio_filter() = default;

}  // namespace media
}  // namespace quillmark
