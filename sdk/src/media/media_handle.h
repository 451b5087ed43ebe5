#pragma once
// An opened media file: keeps its demuxer, and so the file, open as long as
// anyone holds the handle.

#include <boost/shared_ptr.hpp>

#include "media/interface_base.h"
#include "media/media_splitter.h"

namespace quillmark {
namespace media {

class media_handle;
typedef boost::shared_ptr<media_handle> media_handle_ptr;

class media_handle : private interface_base {
public:
    class Impl : public impl_base {
    public:
        virtual media_splitter_ptr get_media_splitter() = 0;
        virtual media_splitter_ptr get_media_splitter() const = 0;
    };

    static media_handle_ptr create(media_splitter_ptr& splitter);

    virtual ~media_handle() = 0;

    // Not thread-safe: the users of one handle take turns.
    media_splitter_ptr get_media_splitter() { return impl_->get_media_splitter(); }
    media_splitter_ptr get_media_splitter() const {
        return static_cast<const Impl*>(impl_)->get_media_splitter();
    }

protected:
    // Takes ownership of `impl`.
    explicit media_handle(Impl* impl) : impl_(impl) {}

private:
    Impl* impl_;
};

}  // namespace media
}  // namespace quillmark
