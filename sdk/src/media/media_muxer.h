#pragma once
// Writes encoded packets into an output file. Made by media_muxer_creator: the
// FFmpeg container muxer (ff_simple_media_muxer) or the raw-file muxer
// (raw_file).
//
// Calling order: create the muxer from the encoders' codec contexts, open the
// encoders, optionally set_options and set_metadata, open(), write_packet for
// every packet, close(). Destroying an open muxer closes it.

#include <string>

#include <boost/shared_ptr.hpp>

#include "core/media_settings.h"
#include "media/errors.h"
#include "media/interface_base.h"
#include "media/media_packet.h"

namespace quillmark {
namespace media {

class media_muxer : private interface_base {
public:
    // The text reads "muxer : " and the text given. The subclasses carry their
    // details as the attached FFmpeg code and call name.
    class error : public errors::error {
    public:
        explicit error(const std::string& text) : errors::dt_error("muxer : " + text) {}

    protected:
        // For the subclasses, which read "quillmark sdk error".
        error() = default;
    };
    class error_invalid_format : public error {
    public:
        error_invalid_format() : errors::dt_error() {}
    };
    class error_write_header : public error {
    public:
        error_write_header() : errors::dt_error() {}
    };
    class error_create_file : public error {
    public:
        error_create_file() : errors::dt_error() {}
    };
    class error_write_packet : public error {
    public:
        error_write_packet() : errors::dt_error() {}
    };
    class error_write_trailer : public error {
    public:
        error_write_trailer() : errors::dt_error() {}
    };

    class Impl : public impl_base {
    public:
        // Both throw errors::not_implemented unless the muxer takes them.
        virtual void set_options(const media_settings_ptr& options);
        virtual void set_metadata(const media_settings_ptr& metadata);
        virtual void open() = 0;
        // To the packet's own stream.
        virtual void write_packet(media_packet_ptr packet);
        virtual void write_packet(media_packet_ptr packet, int stream) = 0;
        virtual void close() = 0;
    };

    // Closes the muxer; a failure is logged, not thrown.
    virtual ~media_muxer();

    // Free FFmpeg options of the container ("ffmpeg/muxer/<name>[<type>]").
    void set_options(const media_settings_ptr& options) { impl_->set_options(options); }
    // Tags from the parameters named "metadata:<tag>".
    void set_metadata(const media_settings_ptr& metadata) { impl_->set_metadata(metadata); }
    void open() { impl_->open(); }
    void write_packet(media_packet_ptr packet) { impl_->write_packet(std::move(packet)); }
    void write_packet(media_packet_ptr packet, int stream) { impl_->write_packet(std::move(packet), stream); }
    void close() {
        if (impl_)
            impl_->close();
    }

protected:
    // Takes ownership of `impl`.
    explicit media_muxer(Impl* impl) : impl_(impl) {}
    // Deletes the held implementation and takes `impl` instead.
    void reset_impl(Impl* impl);

private:
    Impl* impl_;
};

typedef boost::shared_ptr<media_muxer> media_muxer_ptr;

}  // namespace media
}  // namespace quillmark
