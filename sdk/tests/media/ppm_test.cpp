// The PPM encoder ("quillmark/ppm") and the raw-file muxer, checked against the
// ffmpeg tool reading the files back.

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <boost/filesystem.hpp>
#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include "core/media_settings.h"
#include "ffmpeg/ff_picture.h"
#include "ffmpeg/ff_video_data.h"
#include "ffmpeg_oracle.h"
#include "media/common_media_packet2.h"
#include "media/allocator.h"
#include "media/media_muxer_creator.h"
#include "media/picture_convert.h"
#include "media/raw_file.h"
#include "media/video_encoder_creator.h"
#include "media_test_support.h"
#include "support/test_support.h"

namespace fs = boost::filesystem;
namespace errors = quillmark::errors;
using namespace quillmark::media;
using quillmark::media_settings;
using quillmark::media_settings_ptr;
using qmtest::output_of;
using qmtest::quoted;

namespace {

// Packet type whose properties the test fills itself; bytes_packet uses it to hand arbitrary
// payloads, on any stream index, to the raw-file muxer.
typedef common_media_packet2_t<quillmark::Allocator::DefaultArrayAllocator<unsigned char>> writable_packet;

// An RGB24 picture whose bytes count up from `first`, row after row; rows
// are `line_size` bytes apart (padding bytes are 0xEE).
video_data_ptr counting_rgb_picture(int width, int height, int line_size = 0, uint8_t first = 1) {
    // A line size of 0 means rows packed with no padding, three bytes per RGB24 pixel, so a
    // 2-pixel row is 6 bytes.
    if (line_size == 0)
        line_size = width * 3;
    // The frame is released through av_frame_free when its last owner lets go, and that also
    // unreferences buf[0], the buffer allocated below.
    AVFramePtr frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    frame->format = AV_PIX_FMT_RGB24;
    frame->width = width;
    frame->height = height;
    // One buffer holds every row including its padding: line_size bytes times height, so a 1x2
    // picture with line size 8 takes 16 bytes.
    frame->buf[0] = av_buffer_alloc(size_t(line_size) * size_t(height));
    frame->data[0] = frame->buf[0]->data;
    frame->linesize[0] = line_size;
    // The whole buffer is set to 0xEE first; the loop below writes only the first width*3 bytes of
    // each row, so whatever is left as 0xEE is padding, and an encoder that copies padding shows
    // it in its output.
    std::memset(frame->data[0], 0xEE, size_t(line_size) * size_t(height));
    // value is a uint8_t, so it wraps from 255 to 0; in the padded_rows case (1x2, line size 8)
    // the rows get 1,2,3 and 4,5,6 with five 0xEE bytes after each.
    uint8_t value = first;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            frame->data[0][y * line_size + x] = value++;
    return boost::make_shared<ff_video_data>(frame, width, height, DT_PIX_FMT_RGB24);
}

// The picture's pixels, rows packed.
std::string packed_rgb(const video_data& picture) {
    // Only width*3 bytes of each row are taken, stepping by the line size, so padding is dropped
    // and the result lines up with ffmpeg's rgb24 rawvideo output.
    std::string bytes;
    for (int y = 0; y < picture.get_height(); ++y)
        bytes.append(reinterpret_cast<const char*>(picture.get_data() + y * picture.get_line_size(0)),
                     size_t(picture.get_width()) * 3);
    return bytes;
}

std::string payload(const media_packet_ptr& packet) {
    // Exactly get_size bytes are taken, so payloads holding zero bytes are compared whole.
    return std::string(reinterpret_cast<const char*>(packet->get_data()), size_t(packet->get_size()));
}

video_encoder_queue_ptr ppm_encoder(media_settings_ptr settings = media_settings_ptr()) {
    // A null result means nothing is registered under the name; bad settings instead make create
    // itself throw, as the PpmSettings cases expect.
    video_encoder_queue_ptr encoder = video_encoder_creator::create("quillmark/ppm", settings);
    if (!encoder)
        throw std::runtime_error("no ppm encoder registered");
    encoder->open();
    return encoder;
}

// One picture sent must yield exactly one packet: a missing packet throws, and a second queued
// packet fails the expectation below.
std::string encode_one(const video_data_ptr& picture, media_settings_ptr settings = media_settings_ptr()) {
    video_encoder_queue_ptr encoder = ppm_encoder(settings);
    encoder->send_video(picture.get());
    media_packet_ptr packet = encoder->receive_packet();
    if (!packet)
        throw std::runtime_error("no packet");
    EXPECT_FALSE(encoder->receive_packet());
    return payload(packet);
}

// Pixels as the ffmpeg tool decodes the file, packed RGB24.
std::string ffmpeg_pixels(const fs::path& file) {
    // ffmpeg decodes the file and writes packed rgb24 rawvideo to standard output, the same layout
    // packed_rgb produces.
    return output_of("ffmpeg -nostdin -v error -i " + quoted(file.string()) + " -f rawvideo -pix_fmt rgb24 -");
}

// The first picture of a fixture, converted to RGB24 by the library.
video_data_ptr decoded_rgb_picture(const std::string& fixture) {
    // The fixture is decoded and converted by the library, not by ffmpeg, so the later comparison
    // checks the PPM encoder and muxer rather than the decoder.
    const video_data_ptr decoded = qmtest::oracle::decode_first_video_data(qmtest::fixture(fixture));
    const int width = decoded->get_width(), height = decoded->get_height();
    picture_convert_ptr convert = picture_convert_creator::create(width, height, decoded->get_pixel_format(), width,
                                                                  height, DT_PIX_FMT_RGB24, 4);
    return convert->convert(decoded)->duplicate();
}

// --- The encoder's images, byte for byte --------------------------------------

struct ImageCase {
    const char* name;
    int width, height, line_size;  // of the picture
    const char* parameters;        // "name=value,..." for the encoder
    // The complete encoded image: header and samples, byte for byte.
    std::string expected;
};

// gtest prints a parameter through this, so a failing case shows its name instead of a dump of the
// struct.
void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

// Splits on commas, then at the first '=': "width=1,height=1" sets width to "1" and height to "1";
// empty text sets nothing, because getline yields no pair from an empty stream.
media_settings_ptr parse_parameters(const std::string& text) {
    media_settings_ptr settings = media_settings::create();
    std::istringstream in(text);
    for (std::string pair; std::getline(in, pair, ',');) {
        const size_t equals = pair.find('=');
        // For a pair without '=', equals is npos, so the name is the whole pair and equals + 1
        // wraps to 0, making the value the whole pair as well.
        settings->set_param(pair.substr(0, equals), pair.substr(equals + 1));
    }
    return settings;
}

class PpmImage : public testing::TestWithParam<ImageCase> {};

TEST_P(PpmImage, HoldsTheHeaderAndTheRowsWithoutPadding) {
    const ImageCase& c = GetParam();
    // A case's line size of 0 gives packed rows; padded_rows passes 8 to put two padding bytes
    // after each 6-byte row.
    const video_data_ptr picture = counting_rgb_picture(c.width, c.height, c.line_size);
    EXPECT_EQ(encode_one(picture, parse_parameters(c.parameters)), c.expected);
}

std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int v : values)
        text += char(v);
    return text;
}

// cropped takes the first pixel of a 2x2 picture; every_other_row steps a 1x3 packed picture by 6
// bytes, reading rows 0 and 2 (1,2,3 then 7,8,9); format=3 writes decimal samples, one line per
// row.
INSTANTIATE_TEST_SUITE_P(
    Images, PpmImage,
    testing::Values(
        ImageCase{"two_by_one", 2, 1, 0, "", "P6\n2 1\n255\n" + bytes({1, 2, 3, 4, 5, 6})},
        ImageCase{"padded_rows", 1, 2, 8, "", "P6\n1 2\n255\n" + bytes({1, 2, 3, 4, 5, 6})},
        ImageCase{"cropped", 2, 2, 0, "width=1,height=1", "P6\n1 1\n255\n" + bytes({1, 2, 3})},
        ImageCase{"every_other_row", 1, 3, 0, "height=2,line_size=6", "P6\n1 2\n255\n" + bytes({1, 2, 3, 7, 8, 9})},
        ImageCase{"plain_text", 2, 1, 0, "format=3", "P3\n2 1\n255\n1 2 3 4 5 6\n"},
        ImageCase{"plain_text_rows", 1, 2, 0, "format=3", "P3\n1 2\n255\n1 2 3\n4 5 6\n"},
        ImageCase{"explicit_defaults", 2, 1, 0, "format=6,width=0,height=0,line_size=0",
                  "P6\n2 1\n255\n" + bytes({1, 2, 3, 4, 5, 6})}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

TEST(PpmEncoder, PlainTextLinesStayWithinSeventyCharacters) {
    // 40 pixels give 120 samples a row, most of them three digits, which is far more than 70
    // characters on one line, so the encoder has to break each row across lines.
    const video_data_ptr picture = counting_rgb_picture(40, 2, 0, 200);  // three-digit samples, wrapping at 255
    const std::string image = encode_one(picture, media_settings::create()->set_param("format", "3"));
    for (const std::string& line : qmtest::split_lines(image))
        EXPECT_LE(line.size(), 70u);
}

TEST(PpmEncoder, QueuesOnePacketPerPictureAndNothingForAFlush) {
    video_encoder_queue_ptr encoder = ppm_encoder();
    // A null private data is what leaves the ffmpeg muxer with no codec in
    // CannotFeedTheFfmpegMuxer.
    EXPECT_EQ(encoder->get_private_data(), nullptr);
    EXPECT_FALSE(encoder->receive_packet());

    encoder->send_video(counting_rgb_picture(1, 1, 0, 10).get());
    encoder->send_video(counting_rgb_picture(1, 1, 0, 20).get());
    // A null picture is the flush; the expectations below show it queues no packet of its own.
    encoder->send_video(static_cast<const video_data*>(nullptr));

    // Packets come out in the order the pictures went in: the picture starting at 10 first, then
    // the one starting at 20.
    const media_packet_ptr first = encoder->receive_packet();
    const media_packet_ptr second = encoder->receive_packet();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(payload(first), "P6\n1 1\n255\n" + bytes({10, 11, 12}));
    EXPECT_EQ(payload(second), "P6\n1 1\n255\n" + bytes({20, 21, 22}));
    EXPECT_EQ(first->get_media_type(), DT_MEDIA_TYPE_VIDEO);
    EXPECT_FALSE(encoder->receive_packet());
}

TEST(PpmEncoder, APacketOutlivesTheEncoderAndTheNextImage) {
    video_encoder_queue_ptr encoder = ppm_encoder();
    encoder->send_video(counting_rgb_picture(2, 2, 0, 1).get());
    const media_packet_ptr small = encoder->receive_packet();
    // Encoding a larger second picture and then destroying the encoder must leave the first
    // packet's bytes untouched, so a packet keeps its payload independently of the encoder.
    encoder->send_video(counting_rgb_picture(4, 4, 0, 100).get());
    encoder.reset();
    EXPECT_EQ(payload(small), "P6\n2 2\n255\n" + bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// --- Pictures the configured size does not fit --------------------------------

struct MisfitCase {
    const char* name;
    int width, height, line_size;  // of the picture
    const char* parameters;
};

void PrintTo(const MisfitCase& c, std::ostream* out) { *out << c.name; }

class PpmMisfit : public testing::TestWithParam<MisfitCase> {};

TEST_P(PpmMisfit, IsRefusedBeforeAByteIsRead) {
    const MisfitCase& c = GetParam();
    video_encoder_queue_ptr encoder = ppm_encoder(parse_parameters(c.parameters));
    const video_data_ptr picture = counting_rgb_picture(c.width, c.height, c.line_size);
    // The settings describe more bytes than the picture holds, and the encoder must throw before
    // it reads past the picture's buffer; no packet may be left queued.
    EXPECT_THROW(encoder->send_video(picture.get()), errors::unexpected);
    EXPECT_FALSE(encoder->receive_packet());
}

// A 2x2 packed picture is 12 bytes: line_size=7 puts the second row at bytes 7 to 12, one past the
// end; line_size=5 is shorter than a 6-byte row; width=3 is refused even when 12-byte rows would
// hold its 9 bytes.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PpmMisfit,
    testing::Values(MisfitCase{"wider", 2, 2, 0, "width=3"},
                    MisfitCase{"wider_within_padding", 2, 2, 12, "width=3"},
                    MisfitCase{"taller", 2, 2, 0, "height=3"},
                    MisfitCase{"line_size_past_the_end", 2, 2, 0, "line_size=7"},
                    MisfitCase{"line_size_shorter_than_a_row", 2, 2, 0, "line_size=5"},
                    MisfitCase{"huge", 2, 2, 0, "width=100000,height=100000"}),
    [](const testing::TestParamInfo<MisfitCase>& info) { return std::string(info.param.name); });

TEST(PpmEncoder, RefusesPicturesThatAreNotPackedRgb) {
    video_encoder_queue_ptr encoder = ppm_encoder();
    const video_data_ptr yuv =
        boost::make_shared<ff_video_data>(dt_create_picture(DT_PIX_FMT_YUV420P, 4, 4), 4, 4, DT_PIX_FMT_YUV420P);
    // A planar YUV picture is refused as not implemented rather than as a size misfit.
    EXPECT_THROW(encoder->send_video(yuv.get()), errors::not_implemented);
    EXPECT_FALSE(encoder->receive_packet());
}

struct SettingsCase {
    const char* name;
    const char* parameters;
    // Selects which exception type the case expects from video_encoder_creator::create.
    enum { not_a_number, not_implemented, invalid_argument } failure;
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class PpmSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(PpmSettings, AreRefusedWhenTheEncoderIsMade) {
    const SettingsCase& c = GetParam();
    const media_settings_ptr settings = parse_parameters(c.parameters);
    switch (c.failure) {
    case SettingsCase::not_a_number:
        // The settings are checked when the encoder is made, before open; text where a number
        // belongs fails in boost::lexical_cast.
        EXPECT_THROW(video_encoder_creator::create("quillmark/ppm", settings), boost::bad_lexical_cast);
        break;
    case SettingsCase::not_implemented:
        EXPECT_THROW(video_encoder_creator::create("quillmark/ppm", settings), errors::not_implemented);
        break;
    case SettingsCase::invalid_argument:
        EXPECT_THROW(video_encoder_creator::create("quillmark/ppm", settings), errors::invalid_argument);
        break;
    }
}

// Only format 6 (binary) and 3 (plain text) are accepted; formats 4 and 5 are not implemented, and
// negative sizes are invalid arguments.
INSTANTIATE_TEST_SUITE_P(
    Parameters, PpmSettings,
    testing::Values(SettingsCase{"width_text", "width=abc", SettingsCase::not_a_number},
                    SettingsCase{"format_text", "format=P6", SettingsCase::not_a_number},
                    SettingsCase{"graymap_format", "format=5", SettingsCase::not_implemented},
                    SettingsCase{"bitmap_format", "format=4", SettingsCase::not_implemented},
                    SettingsCase{"negative_width", "width=-1", SettingsCase::invalid_argument},
                    SettingsCase{"negative_line_size", "line_size=-6", SettingsCase::invalid_argument}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST(PpmEncoder, CannotFeedTheFfmpegMuxer) {
    qmtest::TempDir folder("qm-ppm");
    video_encoder_queue_ptr encoder = ppm_encoder();
    const media_muxer_ptr muxer = media_muxer_creator::create(
        "ffmpeg/mp4", (folder.path() / "x.mp4").string(), std::vector<void*>{encoder->get_private_data()});
    try {
        muxer->open();
        FAIL() << "open succeeded";
    } catch (const media_muxer::error& e) {
        // The message is matched exactly, including the method name it carries.
        EXPECT_STREQ(e.what(), "muxer : [ff_simple_media_muxer_impl::open] null codec");
    }
}

// --- Files the ffmpeg tool reads back -----------------------------------------

struct FileCase {
    const char* name;
    int width, height;
    const char* format;
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class PpmFile : public testing::TestWithParam<FileCase> {};

TEST_P(PpmFile, IsReadByFfmpegWithTheSizeAndPixelsGiven) {
    const FileCase& c = GetParam();
    qmtest::TempDir folder("qm-ppm");
    const fs::path file = folder.path() / "x.ppm";
    // Rows padded by 5 bytes and samples starting at 7, so the file only matches if the encoder
    // drops the padding.
    const video_data_ptr picture = counting_rgb_picture(c.width, c.height, c.width * 3 + 5, 7);

    video_encoder_queue_ptr encoder = ppm_encoder(media_settings::create()->set_param("format", c.format));
    // The quillmark/ppm muxer writes the encoder's packet to the file as it is, with nothing of
    // its own around it.
    const media_muxer_ptr muxer = media_muxer_creator::create("quillmark/ppm", file.string());
    muxer->open();
    encoder->send_video(picture.get());
    muxer->write_packet(encoder->receive_packet());
    muxer->close();

    // ffprobe has to recognise the file as PPM with the picture's width and height.
    const auto stream = qmtest::probe_stream(file, 0);
    EXPECT_EQ(stream.at("codec_name"), "ppm");
    EXPECT_EQ(stream.at("width"), std::to_string(c.width));
    EXPECT_EQ(stream.at("height"), std::to_string(c.height));
    // The pixels ffmpeg decodes must equal the picture's packed rows, for binary and plain-text
    // files alike.
    EXPECT_EQ(ffmpeg_pixels(file), packed_rgb(*picture));
}

// wide has 900 samples a row in plain text, so ffmpeg must read rows that the encoder broke across
// many lines.
INSTANTIATE_TEST_SUITE_P(Files, PpmFile,
                         testing::Values(FileCase{"one_pixel", 1, 1, "6"}, FileCase{"odd_size", 7, 5, "6"},
                                         FileCase{"plain_text", 7, 5, "3"}, FileCase{"wide", 300, 2, "3"}),
                         [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(PpmFile, OfADecodedFrameMatchesThePicture) {
    qmtest::TempDir folder("qm-ppm");
    const fs::path file = folder.path() / "frame.ppm";
    // The fixture's first picture, 320x240, converted to RGB24 by the library.
    const video_data_ptr picture = decoded_rgb_picture("h264_aac.mp4");

    video_encoder_queue_ptr encoder = ppm_encoder();
    {
        const media_muxer_ptr muxer = media_muxer_creator::create("quillmark/ppm", file.string());
        encoder->send_video(picture.get());
        // The muxer is never closed explicitly; the probe below only works if the data reaches the
        // file when the muxer is destroyed.
        muxer->write_packet(encoder->receive_packet());
    }  // the muxer's destructor closes the file

    const auto stream = qmtest::probe_stream(file, 0);
    EXPECT_EQ(stream.at("width"), "320");
    EXPECT_EQ(stream.at("height"), "240");
    EXPECT_EQ(ffmpeg_pixels(file), packed_rgb(*picture));
}

// --- The raw-file muxer -------------------------------------------------------

media_packet_ptr bytes_packet(const std::string& text, int stream = 0) {
    // Each call builds a fresh packet that carries the given bytes on the given stream index.
    const boost::shared_ptr<writable_packet> packet = boost::make_shared<writable_packet>();
    packet->get_properties()->set_data(reinterpret_cast<uint8_t*>(const_cast<char*>(text.data())), text.size(),
                                       quillmark::DT_OWN_BUFFER_COPY);
    packet->get_properties()->set_stream_index(stream);
    return packet;
}

TEST(RawFile, AppendsThePayloadsBackToBackWhateverTheStream) {
    qmtest::TempDir folder("qm-raw");
    const fs::path file = folder.path() / "a" / "b" / "out.bin";  // the folders do not exist yet
    raw_file muxer(file.string());
    muxer.open();
    // The empty payload adds nothing, and neither the stream index 3 nor the extra argument 7
    // changes what is written: only the payloads, in order.
    muxer.write_packet(bytes_packet("first,", 0));
    muxer.write_packet(bytes_packet("", 0));
    muxer.write_packet(bytes_packet("second", 3), 7);
    muxer.close();
    // Closing twice must not throw.
    muxer.close();
    EXPECT_EQ(qmtest::read_file(file), "first,second");
}

TEST(RawFile, EmptiesAnExistingFile) {
    qmtest::TempDir folder("qm-raw");
    const fs::path file = folder.path() / "out.bin";
    { std::ofstream(file.string()) << "old contents"; }
    { raw_file muxer(file.c_str()); }
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST(RawFile, RefusesAPathInsideAPlainFile) {
    qmtest::TempDir folder("qm-raw");
    const fs::path plain = folder.path() / "plain";
    { std::ofstream(plain.string()) << "x"; }
    // A path whose parent is a regular file cannot be created, and the error comes at
    // construction, both directly and through the creator.
    EXPECT_THROW(raw_file((plain / "out.bin").string()), media_muxer::error_create_file);
    EXPECT_THROW(media_muxer_creator::create("quillmark/ppm", (plain / "out.bin").string()),
                 media_muxer::error_create_file);
}

TEST(RawFile, RefusesWritesAfterCloseAndTakesNoOptionsOrTags) {
    qmtest::TempDir folder("qm-raw");
    raw_file muxer((folder.path() / "out.bin").string());
    const media_settings_ptr tags = media_settings::create()->set_param("metadata:title", "A");
    EXPECT_THROW(muxer.set_metadata(tags), errors::not_implemented);
    EXPECT_THROW(muxer.set_options(media_settings::create()), errors::not_implemented);
    muxer.close();
    // Once the muxer is closed, a write throws instead of being silently dropped.
    EXPECT_THROW(muxer.write_packet(bytes_packet("late")), errors::unexpected);
}

TEST(RawFile, ReportsAFullDisk) {
    // On Linux every write to /dev/full fails with ENOSPC, which lets the test reach the write
    // error path.
    raw_file muxer("/dev/full");
    muxer.open();
    try {
        muxer.write_packet(bytes_packet("P6\n1 1\n255\nabc"));
        FAIL() << "the write passed for a success";
    } catch (const media_muxer::error_write_packet& e) {
        // The error carries errno as boost::errinfo_errno, so callers can tell a full disk apart
        // from other failures.
        const int* error = boost::get_error_info<boost::errinfo_errno>(e);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, ENOSPC);
    }
}

}  // namespace
