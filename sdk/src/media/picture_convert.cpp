#include "media/picture_convert.h"

namespace quillmark {
namespace media {

picture_convert::~picture_convert() {
    delete impl_;
    impl_ = nullptr;
}

}  // namespace media
}  // namespace quillmark
