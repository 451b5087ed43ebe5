#include "media/media_muxer.h"

#include "core/dt_log.h"

namespace quillmark {
namespace media {

void media_muxer::Impl::set_options(const media_settings_ptr&) { BOOST_THROW_EXCEPTION(errors::not_implemented()); }

void media_muxer::Impl::set_metadata(const media_settings_ptr&) { BOOST_THROW_EXCEPTION(errors::not_implemented()); }

void media_muxer::Impl::write_packet(media_packet_ptr packet) {
    // A null packet goes on as it is: write_packet(packet, stream) decides.
    const int stream = packet ? packet->get_stream_index() : 0;
    write_packet(std::move(packet), stream);
}

media_muxer::~media_muxer() {
    try {
        close();
    } catch (...) {
        // A destructor must not throw; the file keeps what was written.
        dt_log_record(dt_log_error) << "[media_muxer::~media_muxer] close failed";
    }
    delete impl_;
}

void media_muxer::reset_impl(Impl* impl) {
    delete impl_;
    impl_ = impl;
}

}  // namespace media
}  // namespace quillmark
