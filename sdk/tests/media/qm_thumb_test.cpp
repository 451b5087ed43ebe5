// qm_thumb against the ffmpeg tool: the PPM it writes holds the picture ffmpeg
// extracts at the same moment, scaled to the same size.

#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "demux_support.h"
#include "picture_oracle.h"

using qmtest::fixture;
using qmtest::quoted;
using qmtest::run;
using qmtest::tool;

namespace {

// A binary PPM: its four header values and the raw pixel bytes after them.
struct ppm {
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    std::string pixels;
};

// Reads the header as whitespace-separated tokens, so a header with a comment line would not
// parse.
ppm read_ppm(const boost::filesystem::path& file) {
    std::istringstream in(qmtest::read_file(file));
    ppm image;
    in >> image.magic >> image.width >> image.height >> image.maximum;
    in.get();  // the one white-space byte before the pixels
    // The rest of the file is the pixels: 3 bytes per pixel at a maximum of 255, so 160 × 90 gives
    // 43200 bytes.
    image.pixels.assign(std::istreambuf_iterator<char>(in), {});
    return image;
}

struct picture_case {
    const char* file;
    const char* arguments;
    int width;
    int height;
};

TEST(QmThumb, WritesTheThumbnailAsBinaryPpm) {
    const picture_case table[] = {
        {"thumb_1080p.mp4", "", 160, 90},
        {"thumb_1080p.mp4", " --width 320", 320, 180},
        {"video_854x480.mp4", "", 160, 89},
        {"two_frames.mp4", " --width 80", 80, 60},
    };
    for (const picture_case& test : table) {
        SCOPED_TRACE(std::string(test.file) + test.arguments);
        qmtest::TempDir folder("qm_thumb");
        const boost::filesystem::path output = folder.path() / "thumb.ppm";
        ASSERT_EQ(run(quoted(tool("qm_thumb")) + " " + quoted(fixture(test.file)) + " " + quoted(output.string()) +
                      test.arguments)
                      .status,
                  0);
        const ppm image = read_ppm(output);
        EXPECT_EQ(image.magic, "P6");
        EXPECT_EQ(image.width, test.width);
        EXPECT_EQ(image.height, test.height);
        EXPECT_EQ(image.maximum, 255);
        // ffmpeg's picture from stream 0 at the offset qm_thumb is held to, scaled to the same
        // size, as rgb24, which has P6's byte layout.
        const std::string expected =
            qmtest::picture::ffmpeg_picture(fixture(test.file), 0, qmtest::picture::thumbnail_offset(fixture(test.file)),
                                            test.width, test.height, "rgb24");
        ASSERT_EQ(image.pixels.size(), expected.size());
        // A PSNR above 30 dB is required, not equal bytes.
        EXPECT_GT(qmtest::picture::psnr(image.pixels, expected), 30);
    }
}

struct failure_case {
    std::string arguments;
    int status;
    const char* why;
};

TEST(QmThumb, FailsWithoutWritingAnything) {
    qmtest::TempDir folder("qm_thumb");
    const std::string output = quoted((folder.path() / "thumb.ppm").string());
    const std::string video = quoted(fixture("h264_aac.mp4"));
    const failure_case table[] = {
        {quoted(fixture("tone.mp3")) + " " + output, 2, "no video stream"},
        {quoted(fixture("not_media.txt")) + " " + output, 2, "not media"},
        {quoted((folder.path() / "missing.mp4").string()) + " " + output, 2, "no such file"},
        {video, 1, "no output named"},
        {video + " " + output + " --width 0", 1, "width 0"},
        {video + " " + output + " --width", 1, "width missing"},
        {video + " " + output + " extra", 1, "one argument too many"},
    };
    for (const failure_case& test : table) {
        SCOPED_TRACE(test.why);
        EXPECT_EQ(run(quoted(tool("qm_thumb")) + " " + test.arguments + " 2>/dev/null").status, test.status);
        // The same path is checked after every case, so a file left by an earlier case would fail
        // every later one too.
        EXPECT_FALSE(boost::filesystem::exists(folder.path() / "thumb.ppm"));
    }
}

}  // namespace
