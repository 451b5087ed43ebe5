#pragma once
// A packet that an encoder fills through its writer. `Allocator` supplies the
// buffers the packet copies bytes into and frees the bytes it owns, for
// example Allocator::DefaultArrayAllocator<unsigned char>.

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "media/common_media_packet2_impl.h"
#include "media/media_packet.h"
#include "media/media_packet_properties.h"

namespace quillmark {
namespace media {

template <class Allocator>
class common_media_packet2_t : public media_packet {
public:
    // No data; time stamps, stream index, duration and byte position 0, media
    // type unknown, time base and frame rate 0/1.
    common_media_packet2_t() : common_media_packet2_t(new common_media_packet2_impl(&Allocator::AllocBuffer,
                                                                                    &Allocator::FreeBuffer)) {}
    ~common_media_packet2_t() override = default;

    // The writer of this packet; valid as long as the packet is.
    boost::shared_ptr<media_packet_properties> get_properties() const { return setter_; }

private:
    explicit common_media_packet2_t(common_media_packet2_impl* impl)
        : media_packet(impl), setter_(boost::make_shared<common_media_packet2_impl::setter>(impl)) {}

    boost::shared_ptr<media_packet_properties> setter_;
};

}  // namespace media
}  // namespace quillmark
