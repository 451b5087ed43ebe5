/*
 * Serves reads from a shared byte vector by copying from a 64-bit position that seek moves without
 * checks. Each read is clamped to what lies between that position and the end, so a position
 * outside the data yields 0 bytes.
 */
#include "media/buffer_input_stream.h"

#include <algorithm>
#include <cstring>

namespace quillmark {
namespace media {

BufferInputStream::BufferInputStream(boost::shared_ptr<std::vector<unsigned char>> data) : data_(std::move(data)) {}

// The no-op deleter stops the shared pointer from freeing the caller's vector.
BufferInputStream::BufferInputStream(const std::vector<unsigned char>& data)
    : data_(&data, [](const std::vector<unsigned char>*) {}) {}

int BufferInputStream::read(uint8_t* buffer, int size) {
    // A seek may have left the position before the start: nothing is there.
    if (position_ < 0 || size < 1)
        return 0;
    // Example: 100 bytes, position 90, size 32 gives n = 10; at or past the end n is 0 or negative
    // and the read returns 0.
    const int64_t n = std::min<int64_t>(size, this->size() - position_);
    if (n < 1)
        return 0;
    std::memcpy(buffer, data_->data() + position_, static_cast<size_t>(n));
    position_ += n;
    return static_cast<int>(n);
}

int BufferInputStream::seek(int64_t offset, int whence) {
    switch (whence) {
    case 0:
        position_ = offset;
        return 0;
    case 1:
        position_ += offset;
        return 0;
    case 2:
        // Example: 100 bytes with offset 10 gives position 90; offset 150 would give -50 and is
        // clamped to 0.
        position_ = std::max<int64_t>(size() - offset, 0);
        return 0;
    default:
        return 1;
    }
}

int64_t BufferInputStream::size() {
    return data_ ? static_cast<int64_t>(data_->size()) : 0;
}

}  // namespace media
}  // namespace quillmark
