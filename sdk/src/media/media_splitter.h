#pragma once
// The demuxer: hands out a container's compressed packets one by one, each
// labelled with its stream's media type, time base and frame rate, seeks, and
// describes the container and its streams. Made by media_splitter_creator.

#include <boost/shared_ptr.hpp>

#include "media/errors.h"
#include "media/file_info_general.h"
#include "media/interface_base.h"
#include "media/media_packet.h"
#include "media/stream_info.h"
#include "media/types.h"

namespace quillmark {
namespace media {

class media_splitter : private interface_base {
public:
    // A read or seek failed; the FFmpeg code and call travel as attached values.
    class error : public virtual errors::media::error {
    public:
        error() : errors::dt_error() {}
    };

    class Impl : public impl_base {
    public:
        virtual media_packet_ptr read_packet() = 0;
        virtual void seek(dt_ts_t timestamp) = 0;
        virtual file_info_general_ptr get_file_info() const = 0;
        virtual stream_info_ptr get_stream_info(unsigned index) const = 0;
        virtual bool is_eof() const = 0;
        virtual void read_only(unsigned index) = 0;
    };

    virtual ~media_splitter() = 0;

    // The next packet; null at the end of the input, after which is_eof() is
    // true. Throws media_splitter::error when reading fails.
    media_packet_ptr read_packet() { return impl_->read_packet(); }
    // To the key frame at or before `timestamp`, in microseconds from the
    // container's start (the file description's time base). The next read
    // sets is_eof() again.
    void seek(dt_ts_t timestamp) { impl_->seek(timestamp); }
    // The same live description every time; valid while the demuxer lives.
    file_info_general_ptr get_file_info() const { return impl_->get_file_info(); }
    // A new snapshot at each call. Throws errors::invalid_argument for an
    // index at or past the stream count.
    stream_info_ptr get_stream_info(unsigned index) const { return impl_->get_stream_info(index); }
    bool is_eof() const { return impl_->is_eof(); }
    // From now on only the stream at `index` gives packets: the others' are
    // skipped in the container, their bytes not read where it can tell
    // where they lie. Seeks then go by that stream's own packets.
    void read_only(unsigned index) { impl_->read_only(index); }

protected:
    // Takes ownership of `impl`.
    explicit media_splitter(Impl* impl) : impl_(impl) {}

private:
    Impl* impl_;
};

typedef boost::shared_ptr<media_splitter> media_splitter_ptr;

}  // namespace media
}  // namespace quillmark
