/*
 * A picture's width, height, pixel format and pixel aspect ratio, held in a const Impl behind a
 * shared pointer. The private constructor leaves the static create functions as the only way to
 * make one. Because the fields are const, a changed format needs a new object made through create
 * from the getters' values.
 */
#pragma once
// The size and layout of pictures, as a stage asks for them.

#include <boost/shared_ptr.hpp>

#include "media/interface_base.h"
#include "media/types.h"

namespace quillmark {
namespace media {

class video_format;
typedef boost::shared_ptr<video_format> video_format_ptr;

class video_format : private interface_base {
public:
    class Impl : public impl_base {
    public:
        Impl(int width, int height, dt_pixel_format_t pix_fmt, dt_rational_t pix_aspect_ratio)
            : width(width), height(height), pix_fmt(pix_fmt), pix_aspect_ratio(pix_aspect_ratio) {}

        const int width;
        const int height;
        const dt_pixel_format_t pix_fmt;
        const dt_rational_t pix_aspect_ratio;
    };

    // Square pixels (1/1).
    static video_format_ptr create(int width, int height, dt_pixel_format_t format);
    static video_format_ptr create(int width, int height, dt_pixel_format_t format, dt_rational_t aspect);

    ~video_format() override;

    video_format_ptr duplicate() const;
    // Identical to duplicate.
    video_format_ptr clone() const;

    int get_width() const { return impl_->width; }
    int get_height() const { return impl_->height; }
    dt_pixel_format_t get_pix_fmt() const { return impl_->pix_fmt; }
    dt_rational_t get_pix_aspect_ratio() const { return impl_->pix_aspect_ratio; }

private:
    explicit video_format(Impl* impl) : impl_(impl) {}

    // Owned: deleted by the destructor.
    Impl* impl_;
};

}  // namespace media
}  // namespace quillmark
