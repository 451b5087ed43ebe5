#include "media/stream_info.h"

namespace quillmark {
namespace media {

stream_info::~stream_info() {
    delete impl_;
    impl_ = nullptr;
}

}  // namespace media
}  // namespace quillmark
