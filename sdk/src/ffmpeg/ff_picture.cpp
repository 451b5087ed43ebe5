#include "ffmpeg/ff_picture.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
}

#include "ffmpeg/initialize_ffmpeg.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

namespace {
InitializeFFMPEG initializeFFMPEGForPicture;
}  // namespace

namespace details {

void av_picture_destroy(AVFrame* frame) {
    if (!frame)
        return;
    // av_image_alloc makes one buffer for all planes, held at data[0].
    if (frame->data[0])
        av_freep(&frame->data[0]);
    std::memset(frame->data, 0, sizeof(frame->data));
    std::memset(frame->linesize, 0, sizeof(frame->linesize));
    av_frame_free(&frame);
}

void av_frame_destroy(AVFrame* frame) {
    // Decoded pictures are reference-counted buffers the frame holds:
    // av_frame_free drops them along with the frame.
    av_frame_free(&frame);
}

}  // namespace details

AVFramePtr dt_create_picture(dt_pixel_format_t format, int width, int height) {
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        BOOST_THROW_EXCEPTION(errors::bad_alloc());
    AVFramePtr picture(frame, &details::av_picture_destroy);
    const int result =
        av_image_alloc(frame->data, frame->linesize, width, height, static_cast<AVPixelFormat>(format), 1);
    if (result < 0)
        BOOST_THROW_EXCEPTION(errors::unexpected()
                              << boost::errinfo_errno(-result) << boost::errinfo_api_function("avpicture_alloc"));
    return picture;
}

AVFramePtr dt_create_decoded_frame() {
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        BOOST_THROW_EXCEPTION(errors::bad_alloc());
    return AVFramePtr(frame, &details::av_frame_destroy);
}

}  // namespace media
}  // namespace quillmark
