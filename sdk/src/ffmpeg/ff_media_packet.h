#pragma once
// A packet over an FFmpeg AVPacket, shared with whoever else holds it. The
// payload is the AVPacket's own; the demuxer makes it self-contained first.

#include <boost/shared_ptr.hpp>

#include "media/media_packet.h"
#include "media/types.h"

struct AVPacket;

namespace quillmark {
namespace media {

typedef boost::shared_ptr<AVPacket> AVPacketPtr;

class ff_media_packet : public media_packet {
public:
    // Properties left out take their defaults: media type unknown (-1), time
    // base and frame rate 0/1. A null packet throws errors::invalid_pointer.
    explicit ff_media_packet(AVPacketPtr packet);
    ff_media_packet(AVPacketPtr packet, dt_media_type_t type);
    ff_media_packet(AVPacketPtr packet, dt_media_type_t type, dt_rational_t time_base);
    ff_media_packet(AVPacketPtr packet, dt_media_type_t type, dt_rational_t time_base, dt_rational_t frame_rate);
    ~ff_media_packet() override;

    // The FFmpeg packet itself, side data included: decoders need the
    // demuxer's skip-samples and discard-padding entries.
    const AVPacketPtr& get_av_packet() const { return packet_; }

private:
    AVPacketPtr packet_;
};

}  // namespace media
}  // namespace quillmark
