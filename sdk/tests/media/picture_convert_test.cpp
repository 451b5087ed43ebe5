/*
 * Checks the picture converter against the ffmpeg tool and against its own rules. A converter is
 * made by picture_convert_creator for one source size and format, one target size and format and a
 * scaler flag. Each convert() then writes into the converter's single target picture, so every
 * result it returns shares that buffer. The tests cover a match with ffmpeg's bicubic scaling, an
 * exact copy when nothing changes, refusal of pictures that differ from the one the converter was
 * made for, and construction failures that record the name of the failing call in the exception.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include "ffmpeg/ff_picture.h"
#include "ffmpeg/ff_video_data.h"
#include "ffmpeg_oracle.h"
#include "media/errors.h"
#include "media/picture_convert.h"

using namespace quillmark;
using namespace quillmark::media;
using qmtest::fixture;

namespace {

// Passed as the last argument of every create. The first test compares the result with ffmpeg's
// flags=bicubic.
const int bicubic = 4;

// Copies only the first bytes_per_row bytes of each plane-0 row, dropping padding, so pictures
// with different line sizes compare by pixels alone.
std::vector<uint8_t> packed_rows(const video_data& picture, int bytes_per_row) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < picture.get_height(); ++y) {
        const uint8_t* row = picture.get_plane(0) + y * picture.get_line_size(0);
        bytes.insert(bytes.end(), row, row + bytes_per_row);
    }
    return bytes;
}

struct target_size {
    int width;
    int height;
};

// The first picture of a fixture, scaled to RGB24 by us and by the ffmpeg tool.
TEST(PictureConvert, MatchesTheFfmpegToolsScaler) {
    const auto file = fixture("h264_aac.mp4");
    const video_data_ptr source = qmtest::oracle::decode_first_video_data(file);

    for (const target_size& target : {target_size{320, 240}, target_size{160, 120}, target_size{640, 360}}) {
        const std::string size = std::to_string(target.width) + "x" + std::to_string(target.height);
        SCOPED_TRACE(size);
        picture_convert_ptr converter =
            picture_convert_creator::create(source->get_width(), source->get_height(), source->get_pixel_format(),
                                            target.width, target.height, DT_PIX_FMT_RGB24, bicubic);
        video_data_ptr result = converter->convert(source);
        ASSERT_EQ(result->get_width(), target.width);
        ASSERT_EQ(result->get_height(), target.height);
        EXPECT_EQ(result->get_pixel_format(), DT_PIX_FMT_RGB24);
        EXPECT_EQ(result->get_line_size(0), target.width * 3);
        EXPECT_EQ(result->get_data_size(), static_cast<size_t>(target.width * target.height * 3));

        // ffmpeg scales the first frame with the same size and flags and writes packed rgb24,
        // width × 3 bytes per row, so the byte counts must match exactly.
        const std::string expected =
            qmtest::output_about("ffmpeg -nostdin -v error -i " + qmtest::quoted(file) + " -frames:v 1 -vf scale=" +
                                     std::to_string(target.width) + ":" + std::to_string(target.height) +
                                     ":flags=bicubic -pix_fmt rgb24 -f rawvideo -",
                                 file);
        const std::vector<uint8_t> ours = packed_rows(*result, target.width * 3);
        ASSERT_EQ(ours.size(), expected.size());
        long long total = 0;
        int largest = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            // Both operands are promoted to int, so the difference is signed before abs and cannot
            // wrap.
            const int difference = std::abs(ours[i] - static_cast<uint8_t>(expected[i]));
            total += difference;
            largest = std::max(largest, difference);
        }
        // Both run libswscale's bicubic scaler; only rounding paths may differ.
        EXPECT_LE(largest, 3) << "largest difference of one byte";
        // At 320x240 there are 230400 bytes, so the total must stay below 57600.
        EXPECT_LT(static_cast<double>(total) / ours.size(), 0.25) << "mean difference";
    }
}

// An RGB24 picture whose rows are padded, every pixel the given colour or,
// with no colour, a distinct value.
video_data_ptr rgb_picture(int width, int height, int colour = -1) {
    // av_frame_get_buffer with an alignment of 32 pads each row, so the line size can exceed width
    // × 3.
    AVFramePtr frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_RGB24;
    if (av_frame_get_buffer(frame.get(), 32) < 0)
        throw std::runtime_error("no frame buffer");
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            frame->data[0][y * frame->linesize[0] + x] =
                static_cast<uint8_t>(colour >= 0 ? (colour >> (16 - 8 * (x % 3))) & 0xff : x * 5 + y * 31);
    return boost::make_shared<ff_video_data>(frame, width, height, DT_PIX_FMT_RGB24);
}

TEST(PictureConvert, SameSizeAndFormatCopiesPixelsExactly) {
    video_data_ptr source = rgb_picture(7, 5);
    // Padding must exist so that a line size of 21 proves the result drops it.
    ASSERT_GT(source->get_line_size(0), 21);
    picture_convert_ptr converter =
        picture_convert_creator::create(7, 5, DT_PIX_FMT_RGB24, 7, 5, DT_PIX_FMT_RGB24, bicubic);
    video_data_ptr result = converter->convert(source);
    EXPECT_EQ(result->get_line_size(0), 21);
    EXPECT_EQ(packed_rows(*result, 21), packed_rows(*source, 21));
}

// One converter, one target picture: a kept result needs duplicate().
TEST(PictureConvert, EveryResultSharesTheConvertersTargetPicture) {
    picture_convert_ptr converter =
        picture_convert_creator::create(4, 4, DT_PIX_FMT_RGB24, 4, 4, DT_PIX_FMT_RGB24, bicubic);
    video_data_ptr red = converter->convert(rgb_picture(4, 4, 0xff0000));
    video_data_ptr kept = red->duplicate();
    video_data_ptr blue = converter->convert(rgb_picture(4, 4, 0x0000ff));

    // Both results point at the same buffer, so red now reads blue; only the duplicate keeps red.
    EXPECT_EQ(red->get_data(), blue->get_data());
    const std::vector<uint8_t> blue_pixels = packed_rows(*blue, 12);
    EXPECT_EQ(packed_rows(*red, 12), blue_pixels);
    EXPECT_EQ(blue_pixels[0], 0);
    EXPECT_EQ(blue_pixels[2], 0xff);
    const std::vector<uint8_t> kept_pixels = packed_rows(*kept, 12);
    EXPECT_EQ(kept_pixels[0], 0xff);
    EXPECT_EQ(kept_pixels[2], 0);
}

// The scaler would read past a picture that is smaller, or laid out otherwise,
// than the one it was made for.
TEST(PictureConvert, RefusesPicturesItWasNotMadeFor) {
    picture_convert_ptr converter =
        picture_convert_creator::create(64, 48, DT_PIX_FMT_YUV420P, 32, 24, DT_PIX_FMT_RGB24, bicubic);
    // Rows that are smaller, wider, shorter, in another layout, or in YUVJ420P: that one shares
    // YUV420P's layout but is still refused because its format differs.
    const struct {
        int width;
        int height;
        dt_pixel_format_t format;
    } table[] = {{32, 24, DT_PIX_FMT_YUV420P},
                 {65, 48, DT_PIX_FMT_YUV420P},
                 {64, 47, DT_PIX_FMT_YUV420P},
                 {64, 48, DT_PIX_FMT_RGB24},
                 {64, 48, DT_PIX_FMT_YUVJ420P}};
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height) + " " + std::to_string(row.format));
        auto picture = boost::make_shared<ff_video_data>(dt_create_picture(row.format, row.width, row.height),
                                                         row.width, row.height, row.format);
        EXPECT_THROW(converter->convert(picture), picture_convert::error);
    }
    // A null picture throws a different type, errors::invalid_pointer.
    EXPECT_THROW(converter->convert(video_data_ptr()), errors::invalid_pointer);

    auto fitting =
        boost::make_shared<ff_video_data>(dt_create_picture(DT_PIX_FMT_YUV420P, 64, 48), 64, 48, DT_PIX_FMT_YUV420P);
    // Earlier refusals leave the converter usable for a picture that fits.
    EXPECT_EQ(converter->convert(fitting)->get_width(), 32);
}

// Returns the api function name recorded on the exception, or an empty string when none was
// recorded.
std::string call_of(const boost::exception& e) {
    const char* const* call = boost::get_error_info<boost::errinfo_api_function>(e);
    return call ? *call : "";
}

TEST(PictureConvert, ConstructionFailsOnSizesOrFormatsItCannotUse) {
    // An empty target fails on its allocation, before the scaler sees it.
    for (const target_size& target : {target_size{0, 24}, target_size{32, 0}, target_size{0, 0}}) {
        try {
            picture_convert_creator::create(64, 48, DT_PIX_FMT_YUV420P, target.width, target.height, DT_PIX_FMT_RGB24,
                                            bicubic);
            ADD_FAILURE() << target.width << "x" << target.height;
        } catch (const errors::unexpected& e) {
            EXPECT_EQ(call_of(e), "avpicture_alloc");
        }
    }
    // Zero sizes, DT_PIX_FMT_NONE and a number cast to the format type fail in sws_getContext.
    // They throw picture_convert::error with the same generic what().
    const struct {
        int width;
        int height;
        dt_pixel_format_t format;
    } sources[] = {{0, 48, DT_PIX_FMT_YUV420P},
                   {64, 0, DT_PIX_FMT_YUV420P},
                   {64, 48, DT_PIX_FMT_NONE},
                   {64, 48, static_cast<dt_pixel_format_t>(9999)}};
    for (const auto& source : sources) {
        try {
            picture_convert_creator::create(source.width, source.height, source.format, 32, 24, DT_PIX_FMT_RGB24,
                                            bicubic);
            ADD_FAILURE() << source.width << "x" << source.height << " " << source.format;
        } catch (const picture_convert::error& e) {
            EXPECT_EQ(call_of(e), "sws_getContext");
            EXPECT_STREQ(e.what(), "quillmark sdk error");
        }
    }
}

}  // namespace
