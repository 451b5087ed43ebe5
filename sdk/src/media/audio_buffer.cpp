#include "media/audio_buffer.h"

#include <boost/make_shared.hpp>

#include "media/audio_buffer_same_format.h"

namespace quillmark {
namespace media {

audio_buffer::~audio_buffer() {
    delete impl_;
    impl_ = nullptr;
}

void audio_buffer::reset_impl(Impl* impl) {
    delete impl_;
    impl_ = impl;
}

audio_buffer_ptr audio_buffer::create(AudioBufferType type, const audio_format* format) {
    if (type != same_format)
        return audio_buffer_ptr();
    return boost::make_shared<audio_buffer_same_format>(format);
}

}  // namespace media
}  // namespace quillmark
