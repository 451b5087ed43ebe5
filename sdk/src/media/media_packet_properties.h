#pragma once
// The writing side of a packet that an encoder fills property by property.

#include <cstddef>
#include <cstdint>

#include <boost/shared_array.hpp>

#include "media/types.h"

namespace quillmark {

// How bytes handed to a packet are held.
enum dt_own_buffer_t : int {
    DT_OWN_BUFFER_BORROW = 0,  // referred to; the caller keeps them alive as long as the packet
    DT_OWN_BUFFER_TAKE = 1,    // taken over; freed with the packet's free function
    DT_OWN_BUFFER_COPY = 2,    // copied into a buffer of the packet's own
};

namespace media {

class media_packet_properties {
public:
    // The packet's data becomes `data`; the previous array is released.
    virtual void set_data(boost::shared_array<uint8_t> data, size_t size) = 0;
    // Any mode other than the three above changes nothing.
    virtual void set_data(uint8_t* data, size_t size, dt_own_buffer_t mode) = 0;
    virtual void set_pts(int64_t pts) = 0;
    virtual void set_dts(int64_t dts) = 0;
    virtual void set_stream_index(int index) = 0;
    virtual void set_flags(int flags) = 0;
    virtual void set_duration(int duration) = 0;
    virtual void set_byte_pos(int64_t position) = 0;
    virtual void set_media_type(dt_media_type_t type) = 0;
    virtual void set_time_base(dt_rational_t time_base) = 0;
    virtual void set_frame_rate(dt_rational_t frame_rate) = 0;
    virtual ~media_packet_properties() = default;
};

}  // namespace media
}  // namespace quillmark
