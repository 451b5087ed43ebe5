#pragma once
// A deep copy of a packet: its own buffer and every property, taken at
// construction. The buffer carries zeroed padding that decoders may read.

#include "media/media_packet.h"

namespace quillmark {
namespace media {

class common_media_packet : public media_packet {
public:
    // Throw errors::invalid_pointer for a null source and errors::bad_alloc
    // when there is no memory.
    explicit common_media_packet(const media_packet* source);
    explicit common_media_packet(const media_packet::Impl* source);
    ~common_media_packet() override;
};

}  // namespace media
}  // namespace quillmark
