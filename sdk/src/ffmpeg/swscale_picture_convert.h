/*
 * Declares a converter over libswscale: an Impl that keeps the fixed source and target
 * description, the scaler and one reusable target picture, and the picture_convert wrapper built
 * around it.
 */
#pragma once
// A picture converter over libswscale.

#include <boost/shared_ptr.hpp>

#include "ffmpeg/ff_picture.h"
#include "media/picture_convert.h"

// The forward declaration keeps libswscale's header out of the files that include this one.
struct SwsContext;

namespace quillmark {
namespace media {

class swscale_picture_convert_impl : public picture_convert::Impl {
public:
    // Throws as picture_convert_creator::create.
    swscale_picture_convert_impl(int src_width, int src_height, dt_pixel_format_t src_format, int dst_width,
                                 int dst_height, dt_pixel_format_t dst_format, int flags);

    video_data_ptr convert(video_data_ptr picture) override;

private:
    int dst_width_;
    int dst_height_;
    dt_pixel_format_t dst_format_;
    int src_width_;
    int src_height_;
    dt_pixel_format_t src_format_;
    // Freed through its deleter, sws_freeContext.
    boost::shared_ptr<SwsContext> context_;
    AVFramePtr target_;  // shared by every result
};

class swscale_picture_convert : public picture_convert {
public:
    swscale_picture_convert(int src_width, int src_height, dt_pixel_format_t src_format, int dst_width, int dst_height,
                            dt_pixel_format_t dst_format, int flags);
    ~swscale_picture_convert() override;
};

}  // namespace media
}  // namespace quillmark
