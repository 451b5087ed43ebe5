#pragma once
// FFmpeg frame structures for pictures: one that owns tightly packed planes,
// and an empty one for a decoder to fill.

#include <boost/shared_ptr.hpp>

#include "media/types.h"

struct AVFrame;

namespace quillmark {
namespace media {

typedef boost::shared_ptr<AVFrame> AVFramePtr;

namespace details {
// Frees the planes of a picture from dt_create_picture, then the frame.
void av_picture_destroy(AVFrame* frame);
// Frees a frame with whatever picture references it still holds.
void av_frame_destroy(AVFrame* frame);
}  // namespace details

// A frame whose planes are allocated for the format and size, rows packed
// without padding (an RGB24 row is width x 3 bytes). Throws errors::bad_alloc
// when no frame can be made and errors::unexpected when the planes cannot be
// allocated (a width or height of 0 among others).
AVFramePtr dt_create_picture(dt_pixel_format_t format, int width, int height);

// A frame without picture memory, for a decoder to fill. Throws errors::bad_alloc.
AVFramePtr dt_create_decoded_frame();

}  // namespace media
}  // namespace quillmark
