#pragma once
// FFmpeg custom I/O over an InputStream: an AVIOContext whose reads and seeks
// go to the stream. The adapter keeps the stream alive and must outlive the
// AVFormatContext that reads through it.

#include <cstdint>

#include "media/input_stream.h"

struct AVIOContext;

namespace quillmark {
namespace media {

class FFMPEGInputContext {
public:
    // Throws errors::bad_alloc when FFmpeg has no memory.
    explicit FFMPEGInputContext(InputStreamPtr stream);
    // Frees the I/O context and its current buffer, which FFmpeg may have
    // replaced with one of its own.
    ~FFMPEGInputContext();
    FFMPEGInputContext(const FFMPEGInputContext&) = delete;
    FFMPEGInputContext& operator=(const FFMPEGInputContext&) = delete;

    AVIOContext* getAvIoContext() const { return io_context_; }
    // Forgets the I/O context and its buffer without freeing them, for a
    // caller that has handed them to someone else.
    void resetInnerContext();

private:
    static int read(void* opaque, uint8_t* buffer, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);

    InputStreamPtr stream_;
    int buffer_size_ = 4096;
    uint8_t* buffer_ = nullptr;
    AVIOContext* io_context_ = nullptr;
};

}  // namespace media
}  // namespace quillmark
