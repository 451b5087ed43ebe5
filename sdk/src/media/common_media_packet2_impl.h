#pragma once
// The state of a writable packet and the writer that fills it.

#include <boost/shared_ptr.hpp>

#include "media/media_packet.h"
#include "media/media_packet_properties.h"
#include "media/stored_packet_impl.h"

namespace quillmark {
namespace media {

class common_media_packet2_impl : public stored_packet_impl {
public:
    typedef uint8_t* (*allocate_function)(size_t size);
    // Frees *buffer and sets it to null.
    typedef void (*free_function)(uint8_t** buffer);

    // Writes into the Impl it was made for; it must not be used after the
    // packet is gone.
    class setter : public media_packet_properties {
    public:
        explicit setter(common_media_packet2_impl* impl) : impl_(impl) {}

        void set_data(boost::shared_array<uint8_t> data, size_t size) override;
        // Copying without an allocate function throws errors::invalid_operation.
        void set_data(uint8_t* data, size_t size, dt_own_buffer_t mode) override;
        void set_pts(int64_t pts) override { impl_->pts_ = pts; }
        void set_dts(int64_t dts) override { impl_->dts_ = dts; }
        void set_stream_index(int index) override { impl_->stream_index_ = index; }
        void set_flags(int flags) override { impl_->flags_ = flags; }
        void set_duration(int duration) override { impl_->duration_ = duration; }
        void set_byte_pos(int64_t position) override { impl_->byte_pos_ = position; }
        void set_media_type(dt_media_type_t type) override { impl_->media_type_ = type; }
        void set_time_base(dt_rational_t time_base) override { impl_->time_base_ = time_base; }
        void set_frame_rate(dt_rational_t frame_rate) override { impl_->frame_rate_ = frame_rate; }

    private:
        common_media_packet2_impl* impl_;
    };

    common_media_packet2_impl(allocate_function allocate, free_function free);

    const uint8_t* get_data() const override { return data_.get(); }

private:
    boost::shared_array<uint8_t> data_;
    allocate_function allocate_;
    free_function free_;
};

}  // namespace media
}  // namespace quillmark
