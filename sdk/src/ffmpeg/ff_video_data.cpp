/*
 * Implements ff_video_data over an FFmpeg frame in two ways: wrapping a shared frame as it is, or
 * deep copying any video_data or Impl into a new picture made by dt_create_picture. Both end in
 * ff_video_data_impl, which keeps width, height and format as given and serves planes and line
 * sizes straight from the frame, checking each plane index first. Impl::duplicate is built on the
 * deep copy, so duplicating any picture yields a separate one.
 */
#include "ffmpeg/ff_video_data.h"

#include <memory>

#include <boost/make_shared.hpp>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

#include "ffmpeg/initialize_ffmpeg.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

namespace {

InitializeFFMPEG initializeFFMPEGForVideoData;

// A wrapped frame exposes the planes any pixel format may use.
const size_t wrapped_planes_count = 4;

// A negative size (an impossible format or size) is kept sign-extended.
size_t packed_size(dt_pixel_format_t format, int width, int height) {
    // Alignment 1 gives the tightly packed size. For example, YUV420P at 4x4 is 16 + 4 + 4 = 24
    // bytes. An error code passes through int64_t to size_t and becomes a huge value.
    return static_cast<size_t>(
        static_cast<int64_t>(av_image_get_buffer_size(static_cast<AVPixelFormat>(format), width, height, 1)));
}

// The facade and the Impl read alike; either can be the source.
template <class Source>
ff_video_data_impl* deep_copy(const Source* source) {
    if (!source)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    // Entries past the source's planes stay null with a line size of zero.
    const uint8_t* planes[AV_NUM_DATA_POINTERS] = {};
    int line_sizes[AV_NUM_DATA_POINTERS] = {};
    const size_t planes_count = source->get_planes_count();
    // At most AV_NUM_DATA_POINTERS planes are read, whatever the source reports.
    for (size_t i = 0; i < planes_count && i < AV_NUM_DATA_POINTERS; ++i) {
        planes[i] = source->get_plane(i);
        line_sizes[i] = source->get_line_size(i);
    }
    const dt_pixel_format_t format = source->get_pixel_format();
    const int width = source->get_width();
    const int height = source->get_height();

    AVFramePtr picture = dt_create_picture(format, width, height);
    // av_image_copy copies row by row from the source's line sizes into the picture's own, only
    // over the planes the pixel format uses.
    av_image_copy(picture->data, picture->linesize, planes, line_sizes, static_cast<AVPixelFormat>(format), width,
                  height);
    // The copy keeps the source's planes count, not the fixed 4 of a wrapped frame.
    return new ff_video_data_impl(picture, width, height, format, planes_count);
}

}  // namespace

// Goes through the Impl-taking constructor, so the result is a deep copy.
video_data_ptr video_data::Impl::duplicate() const { return boost::make_shared<ff_video_data>(this); }

ff_video_data_impl::ff_video_data_impl(AVFramePtr frame, int width, int height, dt_pixel_format_t format,
                                       size_t planes_count)
    : frame_(frame),
      width_(width),
      height_(height),
      pixel_format_(format),
      planes_count_(planes_count),
      data_size_(packed_size(format, width, height)) {}

// The first plane; for a packed pixel format it holds the whole picture.
const uint8_t* ff_video_data_impl::get_data() const { return frame_->data[0]; }

const uint8_t* ff_video_data_impl::get_plane(size_t i) const {
    check_plane_index(i);
    return frame_->data[i];
}

int ff_video_data_impl::get_line_size(size_t i) const {
    check_plane_index(i);
    return frame_->linesize[i];
}

void ff_video_data_impl::check_plane_index(size_t i) const {
    // An index must be below both the planes count and FFmpeg's array size. A wrapped frame passes
    // indices up to 3 even when its format uses fewer planes; FFmpeg leaves such planes null.
    if (i >= planes_count_ || i >= AV_NUM_DATA_POINTERS)
        BOOST_THROW_EXCEPTION(errors::invalid_argument());
}

namespace {

ff_video_data_impl* wrap(AVFramePtr frame, int width, int height, dt_pixel_format_t format) {
    if (!frame)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    // The planes count is fixed at 4 here, whatever the pixel format uses.
    return new ff_video_data_impl(frame, width, height, format, wrapped_planes_count);
}

}  // namespace

ff_video_data::ff_video_data(AVFramePtr frame, int width, int height, dt_pixel_format_t format)
    : video_data(wrap(frame, width, height, format)) {}

ff_video_data::ff_video_data(const video_data* source) : video_data(deep_copy(source)) {}

ff_video_data::ff_video_data(const video_data::Impl* source) : video_data(deep_copy(source)) {}

ff_video_data::~ff_video_data() = default;

}  // namespace media
}  // namespace quillmark
