#pragma once
// A source of bytes that the demuxer reads instead of a file.

#include <cstdint>

#include <boost/shared_ptr.hpp>

namespace quillmark {
namespace media {

class InputStream {
public:
    virtual ~InputStream() = default;
    // Copies up to `size` bytes into `buffer`; the number copied, 0 at the end
    // of the input, or a negative FFmpeg error code when reading failed.
    virtual int read(uint8_t* buffer, int size) = 0;
    // `whence` as for fseek (0 start, 1 current, 2 end); 0 on success.
    virtual int seek(int64_t offset, int whence) = 0;
    // The total size in bytes.
    virtual int64_t size() = 0;
};

typedef boost::shared_ptr<InputStream> InputStreamPtr;

}  // namespace media
}  // namespace quillmark
