#pragma once
// The library's concrete picture over an FFmpeg frame. A picture may wrap a
// frame it shares with others (a decoder's frame, a converter's target) or own
// a tightly packed deep copy.

#include <cstddef>
#include <cstdint>

#include "ffmpeg/ff_picture.h"
#include "media/video_data.h"

namespace quillmark {
namespace media {

class ff_video_data_impl : public video_data::Impl {
public:
    ff_video_data_impl(AVFramePtr frame, int width, int height, dt_pixel_format_t format, size_t planes_count);

    int get_width() const override { return width_; }
    int get_height() const override { return height_; }
    dt_pixel_format_t get_pixel_format() const override { return pixel_format_; }
    const uint8_t* get_data() const override;
    size_t get_data_size() const override { return data_size_; }
    size_t get_planes_count() const override { return planes_count_; }
    const uint8_t* get_plane(size_t i) const override;
    int get_line_size(size_t i) const override;

private:
    void check_plane_index(size_t i) const;

    AVFramePtr frame_;
    int width_;
    int height_;
    dt_pixel_format_t pixel_format_;
    size_t planes_count_;
    size_t data_size_;
};

class ff_video_data : public video_data {
public:
    // Wraps `frame` without copying; 4 planes whatever the format. Throws
    // errors::invalid_pointer for a null frame.
    ff_video_data(AVFramePtr frame, int width, int height, dt_pixel_format_t format);
    // Deep copies into a new tightly packed picture with the source's planes
    // count. Throws errors::invalid_pointer for a null source.
    explicit ff_video_data(const video_data* source);
    explicit ff_video_data(const video_data::Impl* source);
    ~ff_video_data() override;
};

}  // namespace media
}  // namespace quillmark
