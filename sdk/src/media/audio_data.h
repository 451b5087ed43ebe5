#pragma once
// A block of uncompressed samples, the unit every audio stage hands to the
// next. Packed blocks interleave the channels; planar blocks keep one plane per
// channel, the planes one after another without padding. Either way n samples
// per channel take n x bytes per sample x channels bytes.

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "media/interface_base.h"
#include "media/types.h"

namespace quillmark {
namespace media {

class audio_data;
typedef boost::shared_ptr<audio_data> audio_data_ptr;

class audio_data : private interface_base {
public:
    class Impl : public impl_base {
    public:
        virtual const uint8_t* get_raw_data() const = 0;
        // The first byte of one sample value; in a planar block, within the
        // channel's plane.
        virtual const uint8_t* get_data_at(int channel, int sample) const;
        virtual int get_raw_size() const = 0;
        virtual int get_sample_align() const = 0;
        virtual int get_samples_count() const = 0;
        virtual dt_sample_format_t get_sample_format() const = 0;
        virtual int64_t get_channel_layout() const = 0;
        virtual int get_channels_count() const = 0;
        virtual int get_bits_per_sample() const = 0;
        // A block is used by one thread at a time: locking only brackets an
        // in-place write.
        virtual uint8_t* lock_data() = 0;
        virtual void unlock_data() = 0;
    };

    virtual ~audio_data() = 0;

    const uint8_t* get_raw_data() const { return impl_->get_raw_data(); }
    const uint8_t* get_data_at(int channel, int sample) const { return impl_->get_data_at(channel, sample); }
    int get_raw_size() const { return impl_->get_raw_size(); }
    int get_sample_align() const { return impl_->get_sample_align(); }
    int get_samples_count() const { return impl_->get_samples_count(); }
    dt_sample_format_t get_sample_format() const { return impl_->get_sample_format(); }
    int64_t get_channel_layout() const { return impl_->get_channel_layout(); }
    int get_channels_count() const { return impl_->get_channels_count(); }
    int get_bits_per_sample() const { return impl_->get_bits_per_sample(); }
    uint8_t* lock_data() { return impl_->lock_data(); }
    void unlock_data() { impl_->unlock_data(); }

protected:
    audio_data() : impl_(nullptr) {}
    // Takes ownership of `impl`.
    explicit audio_data(Impl* impl) : impl_(impl) {}
    // Deletes the current Impl, if any, and takes ownership of `impl`.
    void reset_impl(Impl* impl);

private:
    Impl* impl_;
};

}  // namespace media
}  // namespace quillmark
