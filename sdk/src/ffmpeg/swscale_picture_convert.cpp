/*
 * Converts pictures of one fixed size and pixel format into another with libswscale. The
 * constructor allocates a single target picture and a scaling context for the pair, and throws
 * picture_convert::error when libswscale cannot handle the formats. convert checks the input
 * against the source description, scales it into the target and wraps the target in a new
 * ff_video_data. Every result shares that one target, so a result's pixels are overwritten by the
 * next convert.
 */
#include "ffmpeg/swscale_picture_convert.h"

#include <memory>

#include <boost/make_shared.hpp>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "ffmpeg/ff_video_data.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

namespace {
InitializeFFMPEG initializeFFMPEGForSwscalePictureConvert;

// The scaler reads at most four planes.
const size_t scaler_planes = 4;
}  // namespace

swscale_picture_convert_impl::swscale_picture_convert_impl(int src_width, int src_height, dt_pixel_format_t src_format,
                                                           int dst_width, int dst_height, dt_pixel_format_t dst_format,
                                                           int flags)
    : dst_width_(dst_width),
      dst_height_(dst_height),
      dst_format_(dst_format),
      src_width_(src_width),
      src_height_(src_height),
      src_format_(src_format) {
    // The target first: its allocation refuses empty sizes before the scaler
    // works out scaling steps from them.
    target_ = dt_create_picture(dst_format, dst_width, dst_height);
    // libswscale asserts, rather than fails, on a format it has no description of.
    SwsContext* context = nullptr;
    // When either check fails, context stays null and the throw below reports it.
    if (sws_isSupportedInput(static_cast<AVPixelFormat>(src_format)) &&
        sws_isSupportedOutput(static_cast<AVPixelFormat>(dst_format)))
        context = sws_getContext(src_width, src_height, static_cast<AVPixelFormat>(src_format), dst_width, dst_height,
                                 static_cast<AVPixelFormat>(dst_format), flags, nullptr, nullptr, nullptr);
    if (!context)
        BOOST_THROW_EXCEPTION(picture_convert::error() << boost::errinfo_api_function("sws_getContext"));
    // The context is freed with sws_freeContext rather than delete.
    context_.reset(context, &sws_freeContext);
}

video_data_ptr swscale_picture_convert_impl::convert(video_data_ptr picture) {
    if (!picture)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    // The scaler reads rows and planes by the size and format it was made
    // for; anything else would take it past the picture's memory.
    if (picture->get_width() != src_width_ || picture->get_height() != src_height_ ||
        picture->get_pixel_format() != src_format_)
        BOOST_THROW_EXCEPTION(picture_convert::error());

    // Unused entries stay null with a zero line size. Planes beyond the fourth are ignored.
    const uint8_t* planes[scaler_planes] = {};
    int line_sizes[scaler_planes] = {};
    const size_t planes_count = picture->get_planes_count();
    for (size_t i = 0; i < scaler_planes && i < planes_count; ++i) {
        planes[i] = picture->get_plane(i);
        line_sizes[i] = picture->get_line_size(i);
    }
    // The whole source height is scaled as one slice starting at row 0, straight into the target's
    // planes.
    sws_scale(context_.get(), planes, line_sizes, 0, src_height_, target_->data, target_->linesize);
    // Each call wraps the same target_, so a caller still holding an earlier result sees its
    // pixels replaced.
    return boost::make_shared<ff_video_data>(target_, dst_width_, dst_height_, dst_format_);
}

swscale_picture_convert::swscale_picture_convert(int src_width, int src_height, dt_pixel_format_t src_format,
                                                 int dst_width, int dst_height, dt_pixel_format_t dst_format, int flags)
    : picture_convert(new swscale_picture_convert_impl(src_width, src_height, src_format, dst_width, dst_height,
                                                       dst_format, flags)) {}

swscale_picture_convert::~swscale_picture_convert() = default;

picture_convert_ptr picture_convert_creator::create(int src_width, int src_height, dt_pixel_format_t src_format,
                                                    int dst_width, int dst_height, dt_pixel_format_t dst_format,
                                                    int flags) {
    // Always builds the libswscale converter and throws whatever its Impl constructor throws.
    return boost::make_shared<swscale_picture_convert>(src_width, src_height, src_format, dst_width, dst_height,
                                                       dst_format, flags);
}

}  // namespace media
}  // namespace quillmark
