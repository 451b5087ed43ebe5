#include "media/video_data.h"

namespace quillmark {
namespace media {

video_data::~video_data() {
    delete impl_;
    impl_ = nullptr;
}

}  // namespace media
}  // namespace quillmark
