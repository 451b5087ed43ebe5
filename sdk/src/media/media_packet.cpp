/*
 * Gives every packet implementation a default deep copy as a common_media_packet, and frees the
 * owned implementation with the packet.
 */
#include "media/media_packet.h"

#include <boost/make_shared.hpp>

#include "media/common_media_packet.h"

namespace quillmark {
namespace media {

media_packet_ptr media_packet::Impl::duplicate() const {
    return boost::make_shared<common_media_packet>(this);
}

media_packet::~media_packet() {
    delete impl_;
    impl_ = nullptr;
}

}  // namespace media
}  // namespace quillmark
