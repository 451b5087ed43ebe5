#pragma once
// A decoded or converted picture: its size, pixel format, planes and line sizes.

#include <cstddef>
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "media/interface_base.h"
#include "media/types.h"

namespace quillmark {
namespace media {

class video_data;
typedef boost::shared_ptr<video_data> video_data_ptr;

class video_data : private interface_base {
public:
    class Impl : public impl_base {
    public:
        virtual int get_width() const = 0;
        virtual int get_height() const = 0;
        virtual dt_pixel_format_t get_pixel_format() const = 0;
        virtual const uint8_t* get_data() const = 0;
        // Bytes of a tightly packed picture of this format and size.
        virtual size_t get_data_size() const = 0;
        virtual size_t get_planes_count() const = 0;
        // Throw errors::invalid_argument for an index at or past the planes count.
        virtual const uint8_t* get_plane(size_t i) const = 0;
        virtual int get_line_size(size_t i) const = 0;
        // A picture that owns a tightly packed deep copy of this one.
        virtual video_data_ptr duplicate() const;
    };

    virtual ~video_data() = 0;

    int get_width() const { return impl_->get_width(); }
    int get_height() const { return impl_->get_height(); }
    dt_pixel_format_t get_pixel_format() const { return impl_->get_pixel_format(); }
    const uint8_t* get_data() const { return impl_->get_data(); }
    size_t get_data_size() const { return impl_->get_data_size(); }
    size_t get_planes_count() const { return impl_->get_planes_count(); }
    const uint8_t* get_plane(size_t i) const { return impl_->get_plane(i); }
    int get_line_size(size_t i) const { return impl_->get_line_size(i); }
    video_data_ptr duplicate() const { return impl_->duplicate(); }
    video_data_ptr clone() const { return impl_->duplicate(); }

protected:
    // Takes ownership of `impl`.
    explicit video_data(Impl* impl) : impl_(impl) {}

private:
    Impl* impl_;
};

}  // namespace media
}  // namespace quillmark
