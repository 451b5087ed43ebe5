/*
 * Implements the shared parts of the sample FIFO interface: the destructor and reset_impl, which
 * own the Impl, a default pop_front_into that goes through a popped block, and the create factory.
 */
#include "media/audio_buffer.h"

#include <algorithm>
#include <cstring>

#include <boost/make_shared.hpp>

#include "media/audio_buffer_same_format.h"

namespace quillmark {
namespace media {

// The Impl is owned here, so the derived class must not delete it.
audio_buffer::~audio_buffer() {
    delete impl_;
    impl_ = nullptr;
}

void audio_buffer::reset_impl(Impl* impl) {
    delete impl_;
    impl_ = impl;
}

// Default path: pops a block with pop_front, then copies its bytes into the caller's buffers.
// Overrides can skip the block.
int audio_buffer::Impl::pop_front_into(uint8_t* const* planes, int n) {
    const audio_data_ptr block = pop_front(n);
    const int count = block->get_samples_count();
    // A negative raw size is read as 0, so the call returns 0.
    const size_t size = static_cast<size_t>(std::max(block->get_raw_size(), 0));
    if (count <= 0 || size == 0)
        return 0;
    // A packed block has all channels interleaved, so one copy into planes[0] is enough.
    if (!audio_sample_format_planar(block->get_sample_format())) {
        std::memcpy(planes[0], block->get_raw_data(), size);
        return count;
    }
    // The block's planes follow one another.
    const int channels = std::max(block->get_channels_count(), 1);
    // Bytes per plane. For example, stereo float with 100 samples has 800 bytes, so each plane is
    // 400 bytes.
    const size_t line = size / static_cast<size_t>(channels);
    for (int c = 0; c < channels; ++c)
        std::memcpy(planes[c], block->get_raw_data() + c * line, line);
    return count;
}

// Only same_format is known; any other value gives a null pointer and throws nothing.
audio_buffer_ptr audio_buffer::create(AudioBufferType type, const audio_format* format) {
    if (type != same_format)
        return audio_buffer_ptr();
    return boost::make_shared<audio_buffer_same_format>(format);
}

}  // namespace media
}  // namespace quillmark
