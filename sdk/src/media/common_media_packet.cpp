#include "media/common_media_packet.h"

#include <cstdlib>
#include <cstring>

#include "media/errors.h"
#include "media/stored_packet_impl.h"

namespace quillmark {
namespace media {

namespace {

// Decoders read up to FFmpeg's input padding (64 bytes) past the end of a
// packet, so a copy carries that much zeroed memory after its data.
const int padding_size = 64;

// Copies through the getters, which the facade and the Impl share.
template <class Source>
class common_media_packet_impl : public stored_packet_impl {
public:
    explicit common_media_packet_impl(const Source* source) : stored_packet_impl(-1, false) {
        if (!source)
            BOOST_THROW_EXCEPTION(errors::invalid_pointer());
        const uint8_t* data = source->get_data();
        const int size = source->get_size();
        if (data && size > 0) {
            data_ = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size) + padding_size));
            if (!data_)
                BOOST_THROW_EXCEPTION(errors::bad_alloc());
            std::memcpy(data_, data, size);
            std::memset(data_ + size, 0, padding_size);
            size_ = size;
        }
        // Without a buffer the size stays 0: a size over no data would send
        // readers past a null pointer.
        pts_ = source->get_pts();
        dts_ = source->get_dts();
        stream_index_ = source->get_stream_index();
        flags_ = source->get_flags();
        duration_ = source->get_duration();
        byte_pos_ = source->get_byte_pos();
        media_type_ = source->get_media_type();
        valid_ = source->is_valid();
        time_base_ = source->get_time_base();
        frame_rate_ = source->get_frame_rate();
    }

    ~common_media_packet_impl() override {
        valid_ = false;
        std::free(data_);
    }

    const uint8_t* get_data() const override { return data_; }

private:
    uint8_t* data_ = nullptr;
};

}  // namespace

common_media_packet::common_media_packet(const media_packet* source)
    : media_packet(new common_media_packet_impl<media_packet>(source)) {}

common_media_packet::common_media_packet(const media_packet::Impl* source)
    : media_packet(new common_media_packet_impl<media_packet::Impl>(source)) {}

common_media_packet::~common_media_packet() = default;

}  // namespace media
}  // namespace quillmark
