#pragma once
// The sample FIFO interface: blocks or raw bytes go in at the back, any number
// of samples comes out at the front as a new block. Converters and filters are
// audio_buffers too, so a FIFO, a resampler and a gain stage can stand in for
// each other.

#include <cstddef>
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "media/audio_data.h"
#include "media/audio_format.h"
#include "media/errors.h"
#include "media/interface_base.h"

namespace quillmark {
namespace media {

class audio_buffer;
typedef boost::shared_ptr<audio_buffer> audio_buffer_ptr;

class audio_buffer : private interface_base {
public:
    class invalid_format : public virtual errors::error {
    public:
        invalid_format() : errors::dt_error("Invalid audio format") {}
    };

    // Over int, so that an unknown value from a caller is one create() can refuse.
    enum AudioBufferType : int {
        // Keeps blocks in the format it was made for.
        same_format = 0,
    };

    class Impl : public impl_base {
    public:
        virtual void push_back(const audio_data* block) = 0;
        // Never null; fewer than n samples when fewer are waiting.
        virtual audio_data_ptr pop_front(int n) = 0;
        // As pop_front, into the caller's buffers: one per channel for a
        // planar format, one for a packed format, each with room for n
        // samples. Returns the samples moved. This one goes through a block.
        virtual int pop_front_into(uint8_t* const* planes, int n);
        virtual void push_back_raw(const uint8_t* data, size_t size) = 0;
        virtual audio_format_ptr get_output_audio_format() const = 0;
        // Samples per channel waiting.
        virtual int get_samples_count() const = 0;
    };

    // A same-format FIFO for type 0, null for any other type.
    static audio_buffer_ptr create(AudioBufferType type, const audio_format* format);

    virtual ~audio_buffer() = 0;

    void push_back(const audio_data* block) { impl_->push_back(block); }
    audio_data_ptr pop_front(int n) { return impl_->pop_front(n); }
    int pop_front_into(uint8_t* const* planes, int n) { return impl_->pop_front_into(planes, n); }
    void push_back_raw(const uint8_t* data, size_t size) { impl_->push_back_raw(data, size); }
    audio_format_ptr get_output_audio_format() const { return impl_->get_output_audio_format(); }
    int get_samples_count() const { return impl_->get_samples_count(); }

protected:
    audio_buffer() : impl_(nullptr) {}
    // Takes ownership of `impl`.
    explicit audio_buffer(Impl* impl) : impl_(impl) {}
    // Deletes the current Impl, if any, and takes ownership of `impl`.
    void reset_impl(Impl* impl);
    Impl* get_impl() const { return impl_; }

private:
    Impl* impl_;
};

}  // namespace media
}  // namespace quillmark
