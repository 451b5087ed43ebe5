/*
 * Adapts an InputStream to FFmpeg custom I/O. The constructor allocates an av_malloc buffer and a
 * read-only AVIOContext whose read and seek callbacks get this object as their opaque pointer and
 * forward to the stream. The destructor frees the context's current buffer, and resetInnerContext
 * drops both pointers so that the destructor frees nothing. Both callbacks catch every exception
 * and return AVERROR(EIO) instead.
 */
#include "ffmpeg/ffmpeg_input_context.h"

#include <exception>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include "core/dt_log.h"
#include "ffmpeg/ff_compat.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

namespace {
InitializeFFMPEG initializeFFMPEGForInputContext;
}  // namespace

FFMPEGInputContext::FFMPEGInputContext(InputStreamPtr stream) : stream_(std::move(stream)) {
    if (!stream_)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    // The buffer must come from av_malloc because FFmpeg may free or replace it itself.
    buffer_ = static_cast<uint8_t*>(av_malloc(buffer_size_));
    if (!buffer_)
        BOOST_THROW_EXCEPTION(errors::bad_alloc());
    // A write flag of 0 and no write callback make the context read-only; `this` is the opaque
    // pointer that the static callbacks cast back, so the object must stay at this address.
    io_context_ = avio_alloc_context(buffer_, buffer_size_, 0, this, &FFMPEGInputContext::read, nullptr,
                                     &FFMPEGInputContext::seek);
    if (!io_context_) {
        // The context was never created, so nothing owns the buffer yet; it is freed here before
        // the throw.
        av_freep(&buffer_);
        BOOST_THROW_EXCEPTION(errors::bad_alloc());
    }
}

FFMPEGInputContext::~FFMPEGInputContext() {
    if (io_context_) {
        // The context's own buffer pointer is freed rather than buffer_, which is stale once
        // FFmpeg has swapped buffers.
        av_freep(&io_context_->buffer);
        avio_context_free(&io_context_);
    }
    buffer_ = nullptr;
}

void FFMPEGInputContext::resetInnerContext() {
    io_context_ = nullptr;
    buffer_ = nullptr;
}

// Exceptions must not unwind through FFmpeg's C frames: a stream that throws
// reads as an I/O error.
int FFMPEGInputContext::read(void* opaque, uint8_t* buffer, int size) {
    try {
        return ffcompat::io_read_result(static_cast<FFMPEGInputContext*>(opaque)->stream_->read(buffer, size));
    } catch (const std::exception& e) {
        dt_log_record(dt_log_error) << "[FFMPEGInputContext::read] " << e.what();
    } catch (...) {
        dt_log_record(dt_log_error) << "[FFMPEGInputContext::read] unknown exception";
    }
    return AVERROR(EIO);
}

int64_t FFMPEGInputContext::seek(void* opaque, int64_t offset, int whence) {
    try {
        InputStream& stream = *static_cast<FFMPEGInputContext*>(opaque)->stream_;
        // AVSEEK_FORCE is dropped so that whence compares equal to AVSEEK_SIZE or is passed on as
        // a plain seek mode.
        whence &= ~AVSEEK_FORCE;
        // AVSEEK_SIZE asks only for the total size; the position is left unchanged.
        if (whence == AVSEEK_SIZE)
            return stream.size();
        return stream.seek(offset, whence);
    } catch (const std::exception& e) {
        dt_log_record(dt_log_error) << "[FFMPEGInputContext::seek] " << e.what();
    } catch (...) {
        dt_log_record(dt_log_error) << "[FFMPEGInputContext::seek] unknown exception";
    }
    return AVERROR(EIO);
}

}  // namespace media
}  // namespace quillmark
