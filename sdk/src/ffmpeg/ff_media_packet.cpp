/*
 * Wraps an FFmpeg packet handle in the media_packet interface, together with the media type, time
 * base and frame rate known for its stream. Each getter reads the packet's current fields. The
 * shorter constructors delegate with DT_MEDIA_TYPE_UNKNOWN and value-initialised rationals for
 * whatever they omit.
 */
#include "ffmpeg/ff_media_packet.h"

extern "C" {
#include <libavcodec/packet.h>
}

#include "ffmpeg/initialize_ffmpeg.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

namespace {

InitializeFFMPEG initializeFFMPEGForMediaPacket;

class ff_media_packet_impl : public media_packet::Impl {
public:
    ff_media_packet_impl(AVPacketPtr packet, dt_media_type_t type, dt_rational_t time_base, dt_rational_t frame_rate)
        : packet_(std::move(packet)), media_type_(type), time_base_(time_base), frame_rate_(frame_rate) {
        // A null handle throws invalid_pointer, so the getters dereference packet_ without checks.
        if (!packet_)
            BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    }

    int64_t get_pts() const override { return packet_->pts; }
    int64_t get_dts() const override { return packet_->dts; }
    const uint8_t* get_data() const override { return packet_->data; }
    int get_size() const override { return packet_->size; }
    int get_stream_index() const override { return packet_->stream_index; }
    int get_flags() const override { return packet_->flags; }
    // The packet's 64-bit duration is narrowed to int.
    int get_duration() const override { return static_cast<int>(packet_->duration); }
    int64_t get_byte_pos() const override { return packet_->pos; }
    dt_media_type_t get_media_type() const override { return media_type_; }
    // valid_ starts true and nothing here changes it.
    bool is_valid() const override { return valid_; }
    dt_rational_t get_time_base() const override { return time_base_; }
    dt_rational_t get_frame_rate() const override { return frame_rate_; }

private:
    AVPacketPtr packet_;
    bool valid_ = true;
    dt_media_type_t media_type_;
    dt_rational_t time_base_;
    dt_rational_t frame_rate_;
};

}  // namespace

ff_media_packet::ff_media_packet(AVPacketPtr packet)
    : ff_media_packet(std::move(packet), DT_MEDIA_TYPE_UNKNOWN, dt_rational_t(), dt_rational_t()) {}

ff_media_packet::ff_media_packet(AVPacketPtr packet, dt_media_type_t type)
    : ff_media_packet(std::move(packet), type, dt_rational_t(), dt_rational_t()) {}

ff_media_packet::ff_media_packet(AVPacketPtr packet, dt_media_type_t type, dt_rational_t time_base)
    : ff_media_packet(std::move(packet), type, time_base, dt_rational_t()) {}

// The base, which receives the impl, is built before the member packet_, so `packet` is passed to
// the impl before it is moved into packet_, and the impl's null check sees the caller's handle.
ff_media_packet::ff_media_packet(AVPacketPtr packet, dt_media_type_t type, dt_rational_t time_base,
                                 dt_rational_t frame_rate)
    : media_packet(new ff_media_packet_impl(packet, type, time_base, frame_rate)), packet_(std::move(packet)) {}

ff_media_packet::~ff_media_packet() = default;

}  // namespace media
}  // namespace quillmark
