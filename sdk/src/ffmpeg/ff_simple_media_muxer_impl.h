#pragma once
// The FFmpeg side of ff_simple_media_muxer.

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "media/media_muxer.h"

struct AVCodecContext;
struct AVFormatContext;

namespace quillmark {
namespace media {

typedef boost::shared_ptr<AVFormatContext> AVFormatContextPtr;

class ff_simple_media_muxer_impl : public media_muxer::Impl {
public:
    ff_simple_media_muxer_impl(const std::string& format, const std::string& filename, std::vector<void*> contexts);
    ~ff_simple_media_muxer_impl() override;

    void set_options(const media_settings_ptr& options) override;
    void set_metadata(const media_settings_ptr& metadata) override;
    void open() override;
    using media_muxer::Impl::write_packet;
    void write_packet(media_packet_ptr packet, int stream) override;
    void close() override;

private:
    std::vector<AVCodecContext*> externalCodecs_;
    AVFormatContextPtr context_;
    std::string filename_;
    // The identity of the file the caller made for the output; empty when none.
    std::string reserved_;
    bool header_written_ = false;
};

}  // namespace media
}  // namespace quillmark
