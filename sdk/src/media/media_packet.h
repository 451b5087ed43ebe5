#pragma once
// One unit of compressed data of one stream: its bytes, time stamps, duration,
// flags, stream index, media type and the time base its time stamps count in.

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "media/interface_base.h"
#include "media/types.h"

namespace quillmark {
namespace media {

class media_packet;
typedef boost::shared_ptr<media_packet> media_packet_ptr;

class media_packet : private interface_base {
public:
    class Impl : public impl_base {
    public:
        virtual int64_t get_pts() const = 0;
        virtual int64_t get_dts() const = 0;
        virtual const uint8_t* get_data() const = 0;
        virtual int get_size() const = 0;
        virtual int get_stream_index() const = 0;
        // FFmpeg's packet flags; bit 0 marks a key frame.
        virtual int get_flags() const = 0;
        virtual int get_duration() const = 0;
        // -1 when unknown.
        virtual int64_t get_byte_pos() const = 0;
        virtual dt_media_type_t get_media_type() const = 0;
        virtual bool is_valid() const = 0;
        // A deep copy (a common_media_packet), independent of this packet.
        virtual media_packet_ptr duplicate() const;
        virtual dt_rational_t get_time_base() const = 0;
        // 0/1 when not known.
        virtual dt_rational_t get_frame_rate() const = 0;
    };

    virtual ~media_packet() = 0;

    int64_t get_pts() const { return impl_->get_pts(); }
    int64_t get_dts() const { return impl_->get_dts(); }
    const uint8_t* get_data() const { return impl_->get_data(); }
    int get_size() const { return impl_->get_size(); }
    int get_stream_index() const { return impl_->get_stream_index(); }
    int get_flags() const { return impl_->get_flags(); }
    int get_duration() const { return impl_->get_duration(); }
    int64_t get_byte_pos() const { return impl_->get_byte_pos(); }
    dt_media_type_t get_media_type() const { return impl_->get_media_type(); }
    bool is_valid() const { return impl_->is_valid(); }
    media_packet_ptr duplicate() const { return impl_->duplicate(); }
    media_packet_ptr clone() const { return impl_->duplicate(); }
    dt_rational_t get_time_base() const { return impl_->get_time_base(); }
    dt_rational_t get_frame_rate() const { return impl_->get_frame_rate(); }

protected:
    // Takes ownership of `impl`.
    explicit media_packet(Impl* impl) : impl_(impl) {}

private:
    Impl* impl_;
};

}  // namespace media
}  // namespace quillmark
