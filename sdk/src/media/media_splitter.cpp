#include "media/media_splitter.h"

namespace quillmark {
namespace media {

media_splitter::~media_splitter() {
    delete impl_;
    impl_ = nullptr;
}

}  // namespace media
}  // namespace quillmark
