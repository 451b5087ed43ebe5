/*
 * Encodes RGB24 pictures as PPM images, either binary (P6) or plain text (P3), one packet per
 * picture. send_video checks the picture against the size to be written and builds the header and
 * rows in a reused scratch buffer. It then queues a packet that copies that buffer. receive_packet
 * hands the queued packets out in order, and returns null once none are left.
 */
#include "media/ppm_encoder_impl.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <boost/make_shared.hpp>

#include "media/allocator.h"
#include "media/common_media_packet2.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

namespace {

register_encoder<ppm_encoder_impl, video_encoder_factory> register_video_encoderppm_encoder_impl("ppm");

typedef common_media_packet2_t<Allocator::DefaultArrayAllocator<unsigned char>> ppm_packet;

const int bytes_per_pixel = 3;
// Plain PPM readers may refuse longer lines.
const size_t text_line_limit = 70;
// "255" and the blank or line feed after it.
const size_t text_sample_limit = 4;

}  // namespace

ppm_encoder_impl::ppm_encoder_impl() = default;

// A width, height or line size of 0 means each picture's own value is used; negative values are
// refused.
ppm_encoder_impl::ppm_encoder_impl(media_settings_ptr settings) {
    if (settings) {
        format_ = settings->get_param_or<int>("format", format_);
        width_ = settings->get_param_or<int>("width", width_);
        height_ = settings->get_param_or<int>("height", height_);
        line_size_ = settings->get_param_or<int>("line_size", line_size_);
    }
    if (format_ != 6 && format_ != 3)
        BOOST_THROW_EXCEPTION(errors::not_implemented());
    if (width_ < 0 || height_ < 0 || line_size_ < 0)
        BOOST_THROW_EXCEPTION(errors::invalid_argument());
}

void ppm_encoder_impl::send_video(const video_data* picture) {
    // A null picture queues no packet.
    if (!picture)
        return;
    if (picture->get_pixel_format() != DT_PIX_FMT_RGB24)
        BOOST_THROW_EXCEPTION(errors::not_implemented());

    const int picture_width = picture->get_width();
    const int picture_height = picture->get_height();
    const int picture_line_size = picture->get_line_size(0);
    const int width = width_ ? width_ : picture_width;
    const int height = height_ ? height_ : picture_height;
    const int line_size = line_size_ ? line_size_ : picture_line_size;

    // Every byte read must lie within the rows the picture is sure to hold.
    const bool has_rows = width > 0 && height > 0;
    // With width 4, height 2 and line size 16, row_bytes is 12 and last_read is 1*16+12 = 28. A
    // 4x2 picture with line size 16 holds 28 bytes, so it passes, while a line size of 10 < 12 is
    // refused. Without rows only the header is written, and the data pointer is never read.
    if (has_rows) {
        const int64_t row_bytes = int64_t(width) * bytes_per_pixel;
        const int64_t last_read = int64_t(height - 1) * line_size + row_bytes;
        const int64_t held = int64_t(picture_height - 1) * picture_line_size + int64_t(picture_width) * bytes_per_pixel;
        if (width > picture_width || height > picture_height || row_bytes > line_size || last_read > held)
            BOOST_THROW_EXCEPTION(errors::unexpected());
        if (!picture->get_data())
            BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    }

    // For 4x2 this is "P6\n4 2\n255\n", 11 bytes.
    const std::string header =
        "P" + std::to_string(format_) + "\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    // The scratch buffer only grows, so later pictures of the same size allocate nothing.
    if (image_.size() < header.size())
        image_.resize(header.size());
    std::memcpy(image_.data(), header.data(), header.size());

    size_t total = header.size();
    if (has_rows)
        total = format_ == 6 ? put_binary_rows(picture->get_data(), width, height, line_size, header.size())
                             : put_text_rows(picture->get_data(), width, height, line_size, header.size());

    // The packet copies the image, so the scratch buffer is free for the next one.
    const boost::shared_ptr<ppm_packet> packet = boost::make_shared<ppm_packet>();
    const boost::shared_ptr<media_packet_properties> properties = packet->get_properties();
    properties->set_data(image_.data(), total, DT_OWN_BUFFER_COPY);
    properties->set_media_type(DT_MEDIA_TYPE_VIDEO);
    packets_.push(packet);
}

size_t ppm_encoder_impl::put_binary_rows(const uint8_t* source, int width, int height, int line_size,
                                         size_t header_size) {
    const size_t row_bytes = size_t(width) * bytes_per_pixel;
    // For 4x2 binary the total is 11 + 12*2 = 35 bytes; rows are packed without the source's line
    // padding.
    const size_t total = header_size + row_bytes * size_t(height);
    if (image_.size() < total)
        image_.resize(total);
    uint8_t* target = image_.data() + header_size;
    for (int row = 0; row < height; ++row, target += row_bytes)
        std::memcpy(target, source + size_t(row) * size_t(line_size), row_bytes);
    return total;
}

size_t ppm_encoder_impl::put_text_rows(const uint8_t* source, int width, int height, int line_size,
                                       size_t header_size) {
    const size_t samples_per_row = size_t(width) * bytes_per_pixel;
    // Each sample takes at most 3 digits plus one separator, and a row's final newline stands in
    // for its first sample's missing separator, so 4 bytes per sample always suffice.
    const size_t limit = header_size + samples_per_row * size_t(height) * text_sample_limit;
    if (image_.size() < limit)
        image_.resize(limit);
    char* const start = reinterpret_cast<char*>(image_.data());
    char* target = start + header_size;
    for (int row = 0; row < height; ++row) {
        const uint8_t* samples = source + size_t(row) * size_t(line_size);
        size_t line_length = 0;
        for (size_t i = 0; i < samples_per_row; ++i) {
            char digits[4];
            // A byte prints as 1 to 3 digits, so 4 chars hold it with the terminating NUL.
            const int length = std::snprintf(digits, sizeof digits, "%u", unsigned(samples[i]));
            if (line_length > 0) {
                // A line breaks before a sample that would pass 70 chars. After 17 samples of
                // "255" a line is 17*3+16 = 67 long, and 67+1+3 = 71 > 70 starts a new line.
                const bool wrap = line_length + 1 + size_t(length) > text_line_limit;
                *target++ = wrap ? '\n' : ' ';
                line_length = wrap ? 0 : line_length + 1;
            }
            std::memcpy(target, digits, size_t(length));
            target += length;
            line_length += size_t(length);
        }
        *target++ = '\n';
    }
    // This length includes the header.
    return size_t(target - start);
}

media_packet_ptr ppm_encoder_impl::receive_packet() {
    // An empty queue gives a null packet rather than throwing.
    if (packets_.empty())
        return media_packet_ptr();
    media_packet_ptr packet = packets_.front();
    packets_.pop();
    return packet;
}

}  // namespace media
}  // namespace quillmark
