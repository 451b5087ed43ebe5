#pragma once
// A video encoder that turns each packed RGB24 picture into one PPM image:
// "P6" (binary rows) by default, or "P3" (the same samples as decimal text).
// Registered in the video encoder registry as "ppm"; the raw-file muxer
// writes its packets to a file.
//
// Parameters: "format" (6 or 3), "width", "height" and "line_size" (0: the
// picture's own). A smaller width or height crops the picture; a larger line
// size skips rows.

#include <cstdint>
#include <queue>
#include <vector>

#include "core/media_settings.h"
#include "media/video_encoder_queue.h"

namespace quillmark {
namespace media {

class ppm_encoder_impl : public video_encoder_queue::Impl {
public:
    ppm_encoder_impl();
    // Throws boost::bad_lexical_cast for a parameter that is not an integer,
    // errors::not_implemented for a format other than 6 and 3, and
    // errors::invalid_argument for a negative size.
    explicit ppm_encoder_impl(media_settings_ptr settings);

    void open() override {}
    // Queues one image at once; a null picture (a flush) does nothing. Throws
    // errors::not_implemented for a picture that is not RGB24 and
    // errors::unexpected when the configured size does not fit the picture.
    void send_video(const video_data* picture) override;
    using video_encoder_queue::Impl::send_video;
    media_packet_ptr receive_packet() override;

private:
    // Each writes the rows after the header already in image_ and returns
    // the image's size.
    size_t put_binary_rows(const uint8_t* source, int width, int height, int line_size, size_t header_size);
    size_t put_text_rows(const uint8_t* source, int width, int height, int line_size, size_t header_size);

    std::vector<uint8_t> image_;  // scratch; grows to the largest image so far
    std::queue<media_packet_ptr> packets_;
    int format_ = 6;
    int width_ = 0;
    int height_ = 0;
    int line_size_ = 0;
};

}  // namespace media
}  // namespace quillmark
