/*
 * Makes read-only picture formats: every create and copy path ends in the four-argument create,
 * which pairs a new Impl with a new video_format.
 */
#include "media/video_format.h"

#include <memory>

namespace quillmark {
namespace media {

video_format_ptr video_format::create(int width, int height, dt_pixel_format_t format) {
    dt_rational_t square;
    square.num = 1;
    square.den = 1;
    return create(width, height, format, square);
}

video_format_ptr video_format::create(int width, int height, dt_pixel_format_t format, dt_rational_t aspect) {
    // The unique_ptr frees the Impl if allocating the wrapper throws; it lets go only once the
    // wrapper owns it.
    std::unique_ptr<Impl> impl(new Impl(width, height, format, aspect));
    video_format* result = new video_format(impl.get());
    impl.release();
    return video_format_ptr(result);
}

video_format::~video_format() {
    delete impl_;
    impl_ = nullptr;
}

video_format_ptr video_format::duplicate() const {
    return create(impl_->width, impl_->height, impl_->pix_fmt, impl_->pix_aspect_ratio);
}

// Also a new object with equal values, never the same one.
video_format_ptr video_format::clone() const { return duplicate(); }

}  // namespace media
}  // namespace quillmark
