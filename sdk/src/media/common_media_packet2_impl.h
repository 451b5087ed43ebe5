#pragma once
// The state of a writable packet and the writer that fills it.

#include <boost/shared_ptr.hpp>

#include "media/media_packet.h"
#include "media/media_packet_properties.h"

namespace quillmark {
namespace media {

class common_media_packet2_impl : public media_packet::Impl {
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

    int64_t get_pts() const override { return pts_; }
    int64_t get_dts() const override { return dts_; }
    const uint8_t* get_data() const override { return data_.get(); }
    int get_size() const override { return size_; }
    int get_stream_index() const override { return stream_index_; }
    int get_flags() const override { return flags_; }
    int get_duration() const override { return duration_; }
    int64_t get_byte_pos() const override { return byte_pos_; }
    dt_media_type_t get_media_type() const override { return media_type_; }
    bool is_valid() const override { return valid_; }
    dt_rational_t get_time_base() const override { return time_base_; }
    dt_rational_t get_frame_rate() const override { return frame_rate_; }

private:
    int64_t pts_ = 0;
    int64_t dts_ = 0;
    boost::shared_array<uint8_t> data_;
    int size_ = 0;
    int stream_index_ = 0;
    int flags_ = 0;
    int duration_ = 0;
    int64_t byte_pos_ = 0;
    dt_media_type_t media_type_ = DT_MEDIA_TYPE_UNKNOWN;
    bool valid_ = true;
    dt_rational_t time_base_;
    dt_rational_t frame_rate_;
    allocate_function allocate_;
    free_function free_;
};

}  // namespace media
}  // namespace quillmark
