/*
 * Checks how SDK pictures are laid out and copied. dt_create_picture must allocate every plane
 * packed, exactly as av_image_* computes with alignment 1. For impossible sizes or formats it must
 * fail, naming the failing call with a positive error code. ff_video_data wraps such a frame
 * behind four plane slots, and each of its three copy routes must repack a frame with padded rows
 * into owned pixels. The file also checks an empty decoded-frame holder that releases the
 * references it takes, and video_format's fields and copies.
 */
#include <climits>
#include <cstring>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include "ffmpeg/ff_picture.h"
#include "ffmpeg/ff_video_data.h"
#include "ffmpeg_oracle.h"
#include "media/errors.h"
#include "media/video_data.h"
#include "media/video_format.h"

using namespace quillmark;
using namespace quillmark::media;

namespace {

// A format and size to allocate, used by both picture tables.
struct picture_size {
    dt_pixel_format_t format;
    int width;
    int height;
};

// av_get_pix_fmt_name has no name for an invalid format, so this is only used on the valid table.
std::string describe(const picture_size& size) {
    return std::string(av_get_pix_fmt_name(static_cast<AVPixelFormat>(size.format))) + " " +
           std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Rows of every plane are packed: the layout av_image_* gives with alignment 1.
TEST(Picture, PlanesArePackedWithoutPadding) {
    // 321x241 has odd sides: chroma is (321+1)/2 = 161 by (241+1)/2 = 121, so the size is 77361 +
    // 2*19481 = 116323 bytes. RGBA at 3x1 has a 12-byte row that matches no usual alignment.
    const picture_size table[] = {{DT_PIX_FMT_RGB24, 1920, 1080},
                                  {DT_PIX_FMT_YUV420P, 321, 241},
                                  {DT_PIX_FMT_YUVJ420P, 640, 360},
                                  {static_cast<dt_pixel_format_t>(AV_PIX_FMT_RGBA), 3, 1}};
    for (const picture_size& size : table) {
        SCOPED_TRACE(describe(size));
        AVFramePtr picture = dt_create_picture(size.format, size.width, size.height);
        const AVPixelFormat format = static_cast<AVPixelFormat>(size.format);
        // These are the expected strides, and av_image_fill_pointers lays the planes back to back
        // from the frame's own data[0]. Equal pointers then prove the planes are contiguous and
        // unpadded.
        int line_sizes[4] = {};
        ASSERT_GE(av_image_fill_linesizes(line_sizes, format, size.width), 0);
        uint8_t* planes[4] = {};
        // This returns the total byte size of the planes.
        const int bytes = av_image_fill_pointers(planes, format, size.height, picture->data[0], line_sizes);
        // All four slots are checked, so unused planes must be null with a stride of 0 as well.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(picture->linesize[i], line_sizes[i]) << "plane " << i;
            EXPECT_EQ(picture->data[i], planes[i]) << "plane " << i;
        }
        ff_video_data wrapped(picture, size.width, size.height, size.format);
        EXPECT_EQ(wrapped.get_data_size(), static_cast<size_t>(bytes));
        // av_image_get_buffer_size with alignment 1 gives the same size, which cross-checks the
        // sum computed above.
        EXPECT_EQ(static_cast<int>(wrapped.get_data_size()),
                  av_image_get_buffer_size(format, size.width, size.height, 1));
    }
    AVFramePtr full_hd = dt_create_picture(DT_PIX_FMT_RGB24, 1920, 1080);
    // 1920 * 3 = 5760 bytes per row with no padding, and 5760 * 1080 = 6220800 bytes in all.
    EXPECT_EQ(full_hd->linesize[0], 5760);
    EXPECT_EQ(ff_video_data(full_hd, 1920, 1080, DT_PIX_FMT_RGB24).get_data_size(), 6220800u);
}

TEST(Picture, ImpossibleSizesFailToAllocate) {
    // The rows have zero width, zero height, negative width, a format number unknown to ffmpeg,
    // and no format.
    const picture_size table[] = {{DT_PIX_FMT_RGB24, 0, 10},
                                  {DT_PIX_FMT_RGB24, 10, 0},
                                  {DT_PIX_FMT_YUV420P, -4, 10},
                                  {static_cast<dt_pixel_format_t>(9999), 10, 10},
                                  {DT_PIX_FMT_NONE, 10, 10}};
    for (const picture_size& size : table) {
        // Plain numbers are used, not describe, because these formats have no ffmpeg name.
        SCOPED_TRACE(std::to_string(size.format) + " " + std::to_string(size.width) + "x" +
                     std::to_string(size.height));
        try {
            dt_create_picture(size.format, size.width, size.height);
            ADD_FAILURE() << "allocated";
        } catch (const errors::unexpected& e) {
            // The error carries the failing call and the error code as boost error_info.
            const char* const* call = boost::get_error_info<boost::errinfo_api_function>(e);
            const int* code = boost::get_error_info<boost::errinfo_errno>(e);
            ASSERT_TRUE(call && code);
            EXPECT_STREQ(*call, "avpicture_alloc");
            EXPECT_GT(*code, 0);
        }
    }
}

TEST(VideoData, AWrappedFrameHasFourPlanes) {
    AVFramePtr picture = dt_create_picture(DT_PIX_FMT_RGB24, 16, 8);
    ff_video_data wrapped(picture, 16, 8, DT_PIX_FMT_RGB24);
    // RGB24 still reports four plane slots: slot 0 holds the pixels, and slots 1 to 3 are null
    // with size 0.
    EXPECT_EQ(wrapped.get_planes_count(), 4u);
    EXPECT_EQ(wrapped.get_width(), 16);
    EXPECT_EQ(wrapped.get_height(), 8);
    EXPECT_EQ(wrapped.get_pixel_format(), DT_PIX_FMT_RGB24);
    EXPECT_EQ(wrapped.get_data(), picture->data[0]);
    EXPECT_EQ(wrapped.get_plane(0), picture->data[0]);
    // 16 pixels * 3 bytes = 48 bytes per row.
    EXPECT_EQ(wrapped.get_line_size(0), 48);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(wrapped.get_plane(i), nullptr);
        EXPECT_EQ(wrapped.get_line_size(i), 0);
    }
    // Any index from 4 up to SIZE_MAX must throw invalid_argument.
    for (size_t i : {size_t(4), size_t(7), size_t(8), size_t(SIZE_MAX)}) {
        SCOPED_TRACE(i);
        EXPECT_THROW(wrapped.get_plane(i), errors::invalid_argument);
        EXPECT_THROW(wrapped.get_line_size(i), errors::invalid_argument);
    }
    // A null frame is refused with invalid_pointer.
    EXPECT_THROW(ff_video_data(AVFramePtr(), 16, 8, DT_PIX_FMT_RGB24), errors::invalid_pointer);
}

// A YUV 4:2:0 frame whose rows carry padding, with distinct pixel values.
AVFramePtr padded_picture(int width, int height) {
    // The deleter passes av_frame_free the address it needs.
    AVFramePtr frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV420P;
    // Alignment 64 makes each stride a multiple of 64 bytes, which pads the 50-byte chroma rows of
    // a 100-wide frame.
    if (av_frame_get_buffer(frame.get(), 64) < 0)
        throw std::runtime_error("no frame buffer");
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma has half as many rows, rounded up: 51 gives 26.
        const int rows = plane ? (height + 1) / 2 : height;
        // The pattern x*7 + y*13 + plane*50 wraps modulo 256 and fills the padding too. A copy
        // that kept the source stride would therefore show shifted bytes.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < frame->linesize[plane]; ++x)
                frame->data[plane][y * frame->linesize[plane] + x] = static_cast<uint8_t>(x * 7 + y * 13 + plane * 50);
    }
    return frame;
}

// The copy's strides must equal the visible width of each plane, and each of its rows must match
// the source row read at the source's own stride.
void expect_same_pixels(const video_data& copy, const AVFrame& source, int width, int height) {
    for (int plane = 0; plane < 3; ++plane) {
        const int columns = plane ? (width + 1) / 2 : width;
        const int rows = plane ? (height + 1) / 2 : height;
        EXPECT_EQ(copy.get_line_size(plane), columns) << "plane " << plane;
        for (int y = 0; y < rows; ++y) {
            ASSERT_EQ(0, std::memcmp(copy.get_plane(plane) + y * columns,
                                     source.data[plane] + y * source.linesize[plane], columns))
                << "plane " << plane << " row " << y;
        }
    }
}

TEST(VideoData, ADeepCopyPacksPaddedRowsAndKeepsThePixels) {
    AVFramePtr decoded = qmtest::oracle::decode_first_picture(qmtest::fixture("video_only.mp4"));
    const std::vector<AVFramePtr> sources = {padded_picture(100, 51), decoded};
    for (const AVFramePtr& source : sources) {
        SCOPED_TRACE(std::to_string(source->width) + "x" + std::to_string(source->height));
        ASSERT_EQ(source->format, AV_PIX_FMT_YUV420P);
        // This guards the premise: without padding the test could not tell packing from a plain
        // copy.
        ASSERT_GT(source->linesize[1], (source->width + 1) / 2) << "the source should have padded rows";
        auto wrapped = boost::make_shared<ff_video_data>(source, source->width, source->height, DT_PIX_FMT_YUV420P);

        // The three routes are duplicate, clone, and construction from a pointer to the wrapper.
        const video_data_ptr copies[] = {wrapped->duplicate(), wrapped->clone(),
                                         boost::make_shared<ff_video_data>(wrapped.get())};
        for (const video_data_ptr& copy : copies) {
            // A different buffer shows the copy does not share the source's pixels.
            EXPECT_NE(copy->get_data(), wrapped->get_data());
            EXPECT_EQ(copy->get_planes_count(), 4u);
            EXPECT_EQ(copy->get_width(), source->width);
            EXPECT_EQ(copy->get_height(), source->height);
            EXPECT_EQ(copy->get_pixel_format(), DT_PIX_FMT_YUV420P);
            EXPECT_EQ(static_cast<int>(copy->get_data_size()),
                      av_image_get_buffer_size(AV_PIX_FMT_YUV420P, source->width, source->height, 1));
            expect_same_pixels(*copy, *source, source->width, source->height);
        }

        // A copy keeps its pixels when the source changes, and copies of copies keep the count.
        const std::vector<uint8_t> before(copies[0]->get_data(), copies[0]->get_data() + copies[0]->get_data_size());
        // Only the source's luma is zeroed. The copy's bytes must stay as they were.
        std::memset(source->data[0], 0, source->linesize[0] * source->height);
        EXPECT_EQ(std::vector<uint8_t>(copies[0]->get_data(), copies[0]->get_data() + copies[0]->get_data_size()),
                  before);
        // A copy of a copy still reports four planes.
        EXPECT_EQ(copies[0]->duplicate()->get_planes_count(), 4u);
    }
}

// A decoded frame owns references to the decoder's buffers; its release must
// drop them (a leak shows under the address sanitizer).
TEST(Picture, ADecodedFrameStartsEmptyAndReleasesWhatItHolds) {
    // A new decoded frame is allocated with no buffers attached.
    AVFramePtr frame = dt_create_decoded_frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->data[0], nullptr);
    AVFramePtr decoded = qmtest::oracle::decode_first_picture(qmtest::fixture("video_only.mp4"));
    // av_frame_ref gives frame its own references to the decoded buffers. After decoded.reset,
    // frame alone keeps them, and frame.reset must drop them.
    ASSERT_EQ(av_frame_ref(frame.get(), decoded.get()), 0);
    decoded.reset();
    EXPECT_NE(frame->data[0], nullptr);
    frame.reset();
}

TEST(VideoFormat, KeepsSizeFormatAndAspect) {
    video_format_ptr square = video_format::create(640, 360, DT_PIX_FMT_RGB24);
    EXPECT_EQ(square->get_width(), 640);
    EXPECT_EQ(square->get_height(), 360);
    EXPECT_EQ(square->get_pix_fmt(), DT_PIX_FMT_RGB24);
    // An aspect ratio left out defaults to 1/1.
    EXPECT_EQ(square->get_pix_aspect_ratio(), (dt_rational_t{1, 1}));

    video_format_ptr wide = video_format::create(720, 576, DT_PIX_FMT_YUV420P, dt_rational_t{64, 45});
    // duplicate and clone must both give new objects carrying the same size, format and aspect.
    for (video_format_ptr copy : {wide->duplicate(), wide->clone()}) {
        EXPECT_NE(copy, wide);
        EXPECT_EQ(copy->get_width(), 720);
        EXPECT_EQ(copy->get_height(), 576);
        EXPECT_EQ(copy->get_pix_fmt(), DT_PIX_FMT_YUV420P);
        EXPECT_EQ(copy->get_pix_aspect_ratio(), (dt_rational_t{64, 45}));
    }
}

}  // namespace
