#pragma once
// A packet Impl that keeps its properties in fields of its own. The buffer
// stays with the class that owns it, which answers get_data().

#include "media/media_packet.h"

namespace quillmark {
namespace media {

class stored_packet_impl : public media_packet::Impl {
public:
    int64_t get_pts() const override { return pts_; }
    int64_t get_dts() const override { return dts_; }
    int get_size() const override { return size_; }
    int get_stream_index() const override { return stream_index_; }
    int get_flags() const override { return flags_; }
    int get_duration() const override { return duration_; }
    int64_t get_byte_pos() const override { return byte_pos_; }
    dt_media_type_t get_media_type() const override { return media_type_; }
    bool is_valid() const override { return valid_; }
    dt_rational_t get_time_base() const override { return time_base_; }
    dt_rational_t get_frame_rate() const override { return frame_rate_; }

protected:
    stored_packet_impl(int64_t byte_pos, bool valid) : byte_pos_(byte_pos), valid_(valid) {}

    int64_t pts_ = 0;
    int64_t dts_ = 0;
    int size_ = 0;
    int stream_index_ = 0;
    int flags_ = 0;
    int duration_ = 0;
    int64_t byte_pos_;
    dt_media_type_t media_type_ = DT_MEDIA_TYPE_UNKNOWN;
    bool valid_;
    dt_rational_t time_base_;
    dt_rational_t frame_rate_;
};

}  // namespace media
}  // namespace quillmark
