#pragma once
// An InputStream over bytes in memory.

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "media/input_stream.h"

namespace quillmark {
namespace media {

class BufferInputStream : public InputStream {
public:
    // Shares the caller's vector.
    explicit BufferInputStream(boost::shared_ptr<std::vector<unsigned char>> data);
    // Refers to the caller's vector without owning it: the caller keeps it
    // alive as long as the stream.
    explicit BufferInputStream(const std::vector<unsigned char>& data);

    int read(uint8_t* buffer, int size) override;
    // From the end (whence 2) the offset counts backwards, and a position
    // before the start becomes 0. An unknown whence returns 1 and changes
    // nothing. Other positions are not checked: reading outside the data
    // gives nothing.
    int seek(int64_t offset, int whence) override;
    int64_t size() override;

private:
    int64_t position_ = 0;
    boost::shared_ptr<const std::vector<unsigned char>> data_;
};

}  // namespace media
}  // namespace quillmark
