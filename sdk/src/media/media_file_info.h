#pragma once
// What the front end needs of an opened file: its container description and
// how many video and audio streams it has. Holds the handle weakly, so it does
// not keep the file open.

#include <cstddef>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "media/file_info_general.h"
#include "media/interface_base.h"
#include "media/media_handle.h"
#include "media/stream_info.h"

namespace quillmark {
namespace media {

class media_file_info : private interface_base {
public:
    class Impl {
    public:
        explicit Impl(const media_handle_ptr& handle);

        boost::weak_ptr<media_handle> handle;
        int video_streams = 0;
        int audio_streams = 0;
    };

    virtual ~media_file_info();

    // Null once every owner has dropped the handle.
    file_info_general_ptr get_file_info() const;
    // Counted when the description was made.
    int get_video_streams_count() const { return impl_->video_streams; }
    int get_audio_streams_count() const { return impl_->audio_streams; }
    // Always null: nothing asks for them.
    stream_info_ptr get_video_stream_info(size_t index) const { return stream_info_ptr(); }
    stream_info_ptr get_audio_stream_info(size_t index) const { return stream_info_ptr(); }
    // Null once every owner has dropped the handle.
    media_handle_ptr get_media_handle() const { return impl_->handle.lock(); }

protected:
    // Takes ownership of `impl`.
    explicit media_file_info(Impl* impl) : impl_(impl) {}

private:
    Impl* impl_;
};

typedef boost::shared_ptr<media_file_info> media_file_info_ptr;

}  // namespace media
}  // namespace quillmark
