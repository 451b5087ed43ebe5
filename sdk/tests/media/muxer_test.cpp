// The FFmpeg muxer ("ffmpeg/<format>"), fed with packets read by the demuxer
// and made by the library's encoders, checked with ffprobe and ffmpeg.

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <boost/filesystem.hpp>
#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "core/dt_log.h"
#include "core/media_settings.h"
#include "ffmpeg/ff_picture.h"
#include "ffmpeg/ff_video_data.h"
#include "ffmpeg_oracle.h"
#include "media/allocator.h"
#include "media/audio_data_common.h"
#include "media/audio_encoder_creator.h"
#include "media/common_media_packet2.h"
#include "media/media_muxer_creator.h"
#include "media/media_splitter_creator.h"
#include "media/video_encoder_creator.h"
#include "media_test_support.h"
#include "support/test_support.h"

namespace fs = boost::filesystem;
namespace errors = quillmark::errors;
using namespace quillmark::media;
using quillmark::dt_log_error;
using quillmark::dt_rational_t;
using quillmark::media_settings;
using quillmark::media_settings_ptr;
using qmtest::oracle::audio_payloads;
using qmtest::fixture;
using qmtest::oracle::format_duration;
using qmtest::output_of;
using qmtest::probe_entries;
using qmtest::quoted;

namespace {

// A packet whose properties a test can set (data, stamps, time base, stream index), for the cases
// where demuxed packets will not do.
typedef common_media_packet2_t<quillmark::Allocator::DefaultArrayAllocator<unsigned char>> writable_packet;

// The audio stream of a fixture as an encoder would hand it to the muxer: a
// codec context with the stream's parameters, and the stream's packets.
class audio_source {
public:
    // Picks the fixture's best audio stream and throws if there is none. Its parameters are copied
    // into a fresh codec context that is not tied to any codec, and the unique_ptr frees that
    // context with the static deleter.
    explicit audio_source(const std::string& name) : path_(fixture(name)), context_(nullptr, &free_context) {
        qmtest::oracle::input_file input(path_);
        index_ = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (index_ < 0)
            throw std::runtime_error("no audio in " + name);
        context_.reset(avcodec_alloc_context3(nullptr));
        avcodec_parameters_to_context(context_.get(), input.parameters(index_));
        // AVCodecParameters carry no time base, so the stream's own is copied here. The timing
        // tests overwrite it afterwards.
        context_->time_base = input.get()->streams[index_]->time_base;
    }

    const std::string& path() const { return path_; }
    AVCodecContext* context() const { return context_.get(); }

    // Demuxes the whole fixture again on each call with the library's splitter and keeps only
    // packets of the chosen stream, so the video of h264_aac.mp4 is dropped. Tests that need the
    // same packets twice keep the returned vector.
    std::vector<media_packet_ptr> packets() const {
        std::vector<media_packet_ptr> packets;
        media_splitter_ptr splitter = media_splitter_creator::create(path_.c_str());
        while (media_packet_ptr packet = splitter->read_packet())
            if (packet->get_stream_index() == index_)
                packets.push_back(packet);
        return packets;
    }

private:
    // avcodec_free_context takes the address of the pointer, so a plain function wraps it to fit
    // the unique_ptr's function-pointer deleter.
    static void free_context(AVCodecContext* context) { avcodec_free_context(&context); }

    std::string path_;
    // The stream's index in the fixture, not in the muxer's output.
    int index_ = -1;
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> context_;
};

// Every packet of the source to stream 0, which is not the source's index in
// a file with video.
void write_all(media_muxer& muxer, const audio_source& source) {
    for (const media_packet_ptr& packet : source.packets())
        muxer.write_packet(packet, 0);
}

// With noprint_wrappers each entry prints as one "key=value" line, so the tests look for "=value"
// without caring which tag key holds it.
std::string probe_text(const std::string& arguments, const fs::path& file) {
    return qmtest::ffprobe_output(arguments, "default=noprint_wrappers=1", file);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

template <class Error>
std::string what_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// --- Stream copy into each container the converter writes ----------------------

struct CopyCase {
    // name is the test suffix, fixture the input file, id the muxer id in the form
    // "ffmpeg/<format>", and file the output name with the extension of that container.
    const char* name;
    const char* fixture;
    const char* id;
    const char* file;
};

// Lets gtest print a case by its name alone.
void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

class MuxerCopy : public testing::TestWithParam<CopyCase> {};

// The source's audio packets are copied unchanged. ffprobe must then show the values of both
// "metadata:" keys as tags and must not show the value whose key lacks that prefix. Payloads must
// match the source, and the duration must match within 0.1 s.
TEST_P(MuxerCopy, WritesThePacketsAndTheTagsFfprobeReadsBack) {
    const CopyCase& c = GetParam();
    qmtest::TempDir folder("qm-mux");
    const fs::path output = folder.path() / c.file;
    const audio_source source(c.fixture);
    {
        const media_muxer_ptr muxer =
            media_muxer_creator::create(c.id, output.string(), std::vector<void*>{source.context()});
        muxer->set_metadata(media_settings::create()
                                ->set_param("metadata:title", "Quill title")
                                ->set_param("metadata:artist:ignored", "Quill artist")
                                ->set_param("album", "not a tag"));
        muxer->open();
        write_all(*muxer, source);
        muxer->close();
    }

    const std::string tags = probe_text("-show_entries format_tags:stream_tags", output);
    EXPECT_TRUE(contains(tags, "=Quill title")) << tags;
    EXPECT_TRUE(contains(tags, "=Quill artist")) << tags;
    EXPECT_FALSE(contains(tags, "not a tag")) << tags;
    EXPECT_EQ(audio_payloads(output.string()), audio_payloads(source.path()));
    EXPECT_NEAR(format_duration(output.string()), format_duration(source.path()), 0.1);
}

// MP3 from an MP3, AAC from an MP4 into an .m4a, and Vorbis from WebM into Ogg.
INSTANTIATE_TEST_SUITE_P(Containers, MuxerCopy,
                         testing::Values(CopyCase{"mp3", "tone.mp3", "ffmpeg/mp3", "out.mp3"},
                                         CopyCase{"ipod", "h264_aac.mp4", "ffmpeg/ipod", "out.m4a"},
                                         CopyCase{"ogg", "vp8_vorbis.webm", "ffmpeg/ogg", "out.ogg"}),
                         [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// close() is never called, so leaving the block must be enough for the destructor to write the
// trailer.
TEST(Muxer, DestructorFinishesAFileThatWasNotClosed) {
    qmtest::TempDir folder("qm-mux");
    const fs::path output = folder.path() / "unclosed.m4a";
    const audio_source source("h264_aac.mp4");
    {
        const media_muxer_ptr muxer =
            media_muxer_creator::create("ffmpeg/ipod", output.string(), std::vector<void*>{source.context()});
        muxer->open();
        write_all(*muxer, source);
    }
    // Without the trailer an MP4 has no index and does not open at all.
    EXPECT_EQ(audio_payloads(output.string()), audio_payloads(source.path()));
    EXPECT_NEAR(format_duration(output.string()), format_duration(source.path()), 0.1);
}

// create() alone, without open(), must set AV_CODEC_FLAG_GLOBAL_HEADER on the context for ipod and
// matroska but leave it off for mp3.
TEST(Muxer, GlobalHeadersAreAskedOfTheEncoderOnlyWhereTheContainerNeedsThem) {
    qmtest::TempDir folder("qm-mux");
    const audio_source source("h264_aac.mp4");
    struct {
        const char* id;
        bool global_header;
    } cases[] = {{"ffmpeg/ipod", true}, {"ffmpeg/mp3", false}, {"ffmpeg/matroska", true}};
    for (const auto& c : cases) {
        // The same context serves every case, so the flag from an earlier case is cleared first.
        source.context()->flags &= ~AV_CODEC_FLAG_GLOBAL_HEADER;
        media_muxer_creator::create(c.id, (folder.path() / "x").string(), std::vector<void*>{source.context()});
        EXPECT_EQ((source.context()->flags & AV_CODEC_FLAG_GLOBAL_HEADER) != 0, c.global_header) << c.id;
    }
}

// --- Free options of the container ------------------------------------------------

struct OptionCase {
    const char* name;
    const char* fixture;
    const char* id;
    // A key in the form "ffmpeg/muxer/<name>[type]". An empty option means set_options is not
    // called, which tests the container's default.
    const char* option;
    const char* value;
    // What the file's bytes must show.
    std::function<bool(const std::string&)> check;
};

void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }

class MuxerOptions : public testing::TestWithParam<OptionCase> {};

// Each case writes the source with or without one private option, then checks the raw bytes of the
// file.
TEST_P(MuxerOptions, ReachTheContainersPrivateOptions) {
    const OptionCase& c = GetParam();
    qmtest::TempDir folder("qm-mux");
    const fs::path output = folder.path() / "out";
    const audio_source source(c.fixture);
    {
        const media_muxer_ptr muxer =
            media_muxer_creator::create(c.id, output.string(), std::vector<void*>{source.context()});
        if (*c.option)
            muxer->set_options(media_settings::create()->set_param(c.option, c.value));
        muxer->open();
        write_all(*muxer, source);
        muxer->close();
    }
    EXPECT_TRUE(c.check(qmtest::read_file(output)));
}

// Compares the first "moov" with the first "mdat". npos is the largest value, so a file that has
// "moov" but no "mdat" counts as index first.
bool index_first(const std::string& bytes) { return bytes.find("moov") < bytes.find("mdat"); }

// The id3v2 cases read the version byte after "ID3": 3 when the option asks for it, 4 by default.
INSTANTIATE_TEST_SUITE_P(
    Options, MuxerOptions,
    testing::Values(
        OptionCase{"faststart", "h264_aac.mp4", "ffmpeg/ipod", "ffmpeg/muxer/movflags[str]", "faststart",
                   index_first},
        OptionCase{"no_faststart", "h264_aac.mp4", "ffmpeg/ipod", "", "",
                   [](const std::string& bytes) { return !index_first(bytes); }},
        OptionCase{"id3v2_version", "tone.mp3", "ffmpeg/mp3", "ffmpeg/muxer/id3v2_version[int]", "3",
                   [](const std::string& bytes) { return bytes.compare(0, 4, std::string("ID3\x03", 4)) == 0; }},
        OptionCase{"id3v2_default", "tone.mp3", "ffmpeg/mp3", "", "",
                   [](const std::string& bytes) { return bytes.compare(0, 4, std::string("ID3\x04", 4)) == 0; }}),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

// The "[int]" suffix makes the value go through lexical_cast, so "x" fails inside set_options,
// before open.
TEST(Muxer, AnOptionValueThatIsNotANumberIsRefused) {
    qmtest::TempDir folder("qm-mux");
    const audio_source source("tone.mp3");
    const media_muxer_ptr muxer = media_muxer_creator::create("ffmpeg/mp3", (folder.path() / "x.mp3").string(),
                                                              std::vector<void*>{source.context()});
    EXPECT_THROW(muxer->set_options(media_settings::create()->set_param("ffmpeg/muxer/id3v2_version[int]", "x")),
                 boost::bad_lexical_cast);
}

// --- Time stamps ------------------------------------------------------------------

struct TimingCase {
    const char* name;
    dt_rational_t time_base;  // of the packets written
    std::vector<int64_t> pts;
    // Decimal strings, as probe_entries returns them.
    std::vector<std::string> expected;  // ffprobe's pts in the stream's 1/44100
};

void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.name; }

class MuxerTiming : public testing::TestWithParam<TimingCase> {};

// Builds packets from the fixture's first AAC payloads but with the case's stamps. The muxer must
// rescale them into the stream's 1/44100. Example for milliseconds: 1500 × 44100 / 1000 = 66150
// and 3000 → 132300.
TEST_P(MuxerTiming, RescalesFromThePacketsTimeBase) {
    const TimingCase& c = GetParam();
    qmtest::TempDir folder("qm-mux");
    const fs::path output = folder.path() / "timed.m4a";
    audio_source source("h264_aac.mp4");
    // The stream's time base is set to one tick per sample, so the expected pts are sample counts.
    source.context()->time_base = AVRational{1, 44100};
    // Only supplies payload bytes. The cases use at most three packets, and the fixture has more
    // than that.
    const std::vector<media_packet_ptr> payloads = source.packets();
    {
        const media_muxer_ptr muxer =
            media_muxer_creator::create("ffmpeg/ipod", output.string(), std::vector<void*>{source.context()});
        muxer->open();
        for (size_t i = 0; i < c.pts.size(); ++i) {
            const boost::shared_ptr<writable_packet> packet = boost::make_shared<writable_packet>();
            const auto properties = packet->get_properties();
            // set_data takes a non-const pointer, so the const_cast is needed.
            properties->set_data(const_cast<uint8_t*>(payloads[i]->get_data()), size_t(payloads[i]->get_size()),
                                 quillmark::DT_OWN_BUFFER_COPY);
            properties->set_pts(c.pts[i]);
            properties->set_dts(c.pts[i]);
            properties->set_flags(1);
            // A numerator of 0 marks the no_time_base case: the packet gets no time base and must
            // be read in the stream's own.
            if (c.time_base.num != 0)
                properties->set_time_base(c.time_base);
            // The overload without an index uses the packet's own stream index, which is 0 here.
            muxer->write_packet(packet);
        }
        muxer->close();
    }
    std::vector<std::string> pts;
    for (const auto& entry : probe_entries("-show_entries packet=pts", output.string()))
        pts.push_back(entry.at("pts"));
    EXPECT_EQ(pts, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, MuxerTiming,
    testing::Values(TimingCase{"milliseconds", {1, 1000}, {0, 1500, 3000}, {"0", "66150", "132300"}},
                    TimingCase{"samples", {1, 44100}, {0, 1024, 2048}, {"0", "1024", "2048"}},
                    // A packet that names no time base counts in the stream's.
                    TimingCase{"no_time_base", {0, 1}, {0, 1024, 2048}, {"0", "1024", "2048"}}),
    [](const testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

// --- Output names are local files, never protocols --------------------------------

class working_folder {
public:
    // Saves the current folder before it changes it, and the destructor restores it, also when the
    // block is left by an exception.
    explicit working_folder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~working_folder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

class MuxerPath : public testing::TestWithParam<const char*> {};

// Names that look like protocols ("pipe:", "http:", "file:") must still become files with exactly
// that name in the current folder.
TEST_P(MuxerPath, IsWrittenAsThatLocalFile) {
    const std::string name = GetParam();
    qmtest::TempDir folder("qm-mux");
    const audio_source source("tone.mp3");
    {
        // The name is relative, so the file lands in the temp folder. The folder is restored
        // before the checks.
        working_folder here(folder.path());
        const media_muxer_ptr muxer =
            media_muxer_creator::create("ffmpeg/mp3", name, std::vector<void*>{source.context()});
        muxer->open();
        write_all(*muxer, source);
        muxer->close();
    }
    const fs::path written = folder.path() / name;
    ASSERT_TRUE(fs::is_regular_file(written));
    // The "file:" prefix makes the ffmpeg tools read the path as a file. For the "file:y.mp3" case
    // the file on disk is literally named "file:y.mp3".
    EXPECT_EQ(audio_payloads("file:" + written.string()), audio_payloads(source.path()));
}

INSTANTIATE_TEST_SUITE_P(Names, MuxerPath, testing::Values("a:b.mp3", "pipe:1", "http:x.mp3", "file:y.mp3"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // gtest names allow only letters, digits and underscores, so
                             // "a:b.mp3" becomes "a_b_mp3".
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// --- Failures -----------------------------------------------------------------------

TEST(MuxerFailure, AnUnknownFormatIsRefusedAndNoFileMade) {
    qmtest::TempDir folder("qm-mux");
    const fs::path output = folder.path() / "x.mp3";
    // Both a name ffmpeg does not know and an empty name after "ffmpeg/" throw inside create. No
    // contexts are passed, and the output is never created.
    for (const char* id : {"ffmpeg/nosuchformat", "ffmpeg/"})
        EXPECT_THROW(media_muxer_creator::create(id, output.string()), media_muxer::error_invalid_format) << id;
    EXPECT_FALSE(fs::exists(output));
}

// create accepts a null context at index 1. open throws with a message that names no index, while
// the logged line adds the index "(1)".
TEST(MuxerFailure, ANullCodecContextFailsOpenAndNamesItsIndex) {
    qmtest::TempDir folder("qm-mux");
    const audio_source source("tone.mp3");
    const media_muxer_ptr muxer = media_muxer_creator::create("ffmpeg/mp3", (folder.path() / "x.mp3").string(),
                                                              std::vector<void*>{source.context(), nullptr});
    qmtest::ChannelCapture log(dt_log_error);
    EXPECT_EQ(what_of<media_muxer::error>([&] { muxer->open(); }),
              "muxer : [ff_simple_media_muxer_impl::open] null codec");
    EXPECT_TRUE(contains(log.text(), "[ff_simple_media_muxer_impl::open] null codec (1)")) << log.text();
}

// open throws error_create_file with a generic what(). The cause travels as boost::errinfo_errno,
// and the log holds the FFmpeg error code.
TEST(MuxerFailure, AFolderThatDoesNotExistFailsOpen) {
    qmtest::TempDir folder("qm-mux");
    const audio_source source("tone.mp3");
    const media_muxer_ptr muxer = media_muxer_creator::create(
        "ffmpeg/mp3", (folder.path() / "missing" / "x.mp3").string(), std::vector<void*>{source.context()});
    qmtest::ChannelCapture log(dt_log_error);
    try {
        muxer->open();
        FAIL() << "open succeeded";
    } catch (const media_muxer::error_create_file& e) {
        EXPECT_STREQ(e.what(), "quillmark sdk error");
        const int* error = boost::get_error_info<boost::errinfo_errno>(e);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, ENOENT);
    }
    // AVERROR(ENOENT) is the negated errno, for example -2 on Linux.
    EXPECT_TRUE(contains(log.text(), "[ff_simple_media_muxer_impl::open] avio_open failed (" +
                                         std::to_string(AVERROR(ENOENT)) + ")"))
        << log.text();
}

// Writing before open fails with the generic message. After a close that came before open, writing
// and set_metadata fail too, no file exists, and a second close is allowed.
TEST(MuxerFailure, PacketsNeedAnOpenMuxer) {
    qmtest::TempDir folder("qm-mux");
    const fs::path output = folder.path() / "x.mp3";
    const audio_source source("tone.mp3");
    const media_packet_ptr packet = source.packets().front();
    const media_muxer_ptr muxer =
        media_muxer_creator::create("ffmpeg/mp3", output.string(), std::vector<void*>{source.context()});
    EXPECT_EQ(what_of<media_muxer::error>([&] { muxer->write_packet(packet, 0); }), "muxer : failed");
    muxer->close();  // before open: only frees the context
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(what_of<media_muxer::error>([&] { muxer->write_packet(packet, 0); }), "muxer : failed");
    EXPECT_EQ(what_of<media_muxer::error>([&] { muxer->set_metadata(media_settings::create()); }),
              "muxer : failed");
    muxer->close();
}

TEST(MuxerFailure, AStreamIndexThatDoesNotExistIsRefused) {
    qmtest::TempDir folder("qm-mux");
    const fs::path output = folder.path() / "x.mp3";
    const audio_source source("tone.mp3");
    const std::vector<media_packet_ptr> packets = source.packets();
    const media_muxer_ptr muxer =
        media_muxer_creator::create("ffmpeg/mp3", output.string(), std::vector<void*>{source.context()});
    muxer->open();
    // Refusals must leave no trace: after them, every packet is still written and the payloads
    // still match the source.
    muxer->write_packet(media_packet_ptr(), 5);  // a null packet is ignored, whatever its stream
    for (int stream : {1, -1, 1000})
        EXPECT_EQ(what_of<media_muxer::error>([&] { muxer->write_packet(packets.front(), stream); }),
                  "muxer : invalid stream index")
            << stream;
    // The packet's own index, 0 here, must exist too.
    const boost::shared_ptr<writable_packet> stray = boost::make_shared<writable_packet>();
    // Uses the overload without an index, so the packet's own index 3 is the one that must be
    // refused.
    stray->get_properties()->set_stream_index(3);
    EXPECT_EQ(what_of<media_muxer::error>([&] { muxer->write_packet(stray); }), "muxer : invalid stream index");

    for (const media_packet_ptr& packet : packets)
        muxer->write_packet(packet, 0);
    // A second close after a real close must neither throw nor damage the file.
    muxer->close();
    muxer->close();
    EXPECT_EQ(audio_payloads(output.string()), audio_payloads(source.path()));
}

// Writes to /dev/full fail. The test does not fix whether open, write_packet or close reports it,
// only that some step throws media_muxer::error.
TEST(MuxerFailure, AFullDiskIsReportedNotPassedForSuccess) {
    const audio_source source("tone.mp3");
    const media_muxer_ptr muxer =
        media_muxer_creator::create("ffmpeg/mp3", "/dev/full", std::vector<void*>{source.context()});
    bool failed = false;
    try {
        muxer->open();
        write_all(*muxer, source);
        muxer->close();
    } catch (const media_muxer::error&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
}

// The single packet stays buffered, so the failing write happens only in the destructor. The
// destructor must log the failure instead of throwing.
TEST(MuxerFailure, ATrailerThatFailsInTheDestructorIsLogged) {
    const audio_source source("tone.mp3");
    qmtest::ChannelCapture log(dt_log_error);
    {
        const media_muxer_ptr muxer =
            media_muxer_creator::create("ffmpeg/mp3", "/dev/full", std::vector<void*>{source.context()});
        muxer->open();
        muxer->write_packet(source.packets().front(), 0);  // still in the output buffer
    }
    EXPECT_TRUE(contains(log.text(), "[media_muxer::~media_muxer] close failed")) << log.text();
}

// --- With the library's encoders: MP3 with a cover --------------------------------

// A YUVJ420P picture with a horizontal ramp.
video_data_ptr cover_picture(int width, int height) {
    // The luma ramp is x × 255 / width: at a width of 64, x = 63 gives 251. The chroma planes are
    // set to 128, with (height + 1) / 2 rows each, 24 for a height of 48, padding included.
    AVFramePtr frame = dt_create_picture(DT_PIX_FMT_YUVJ420P, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame->data[0][y * frame->linesize[0] + x] = uint8_t(x * 255 / width);
    for (int plane = 1; plane < 3; ++plane)
        std::memset(frame->data[plane], 128, size_t(frame->linesize[plane]) * size_t((height + 1) / 2));
    return boost::make_shared<ff_video_data>(frame, width, height, DT_PIX_FMT_YUVJ420P);
}

// One second of a 440 Hz tone, 16-bit stereo at 44.1 kHz.
std::vector<int16_t> tone_samples() {
    // 44100 frames of equal left and right samples, 88200 int16 values in all, at an amplitude of
    // 8000.
    std::vector<int16_t> samples;
    for (int i = 0; i < 44100; ++i) {
        const int16_t value = int16_t(8000 * std::sin(2 * M_PI * 440 * i / 44100.0));
        samples.push_back(value);
        samples.push_back(value);
    }
    return samples;
}

// The encoders' private data serve as the muxer's stream contexts, audio at 0 and the picture at
// 1. Both encoders are opened before the muxer, and metadata is set before open.
TEST(MuxerWithEncoders, WritesAnMp3WithItsCoverAsAnAttachedPicture) {
    qmtest::TempDir folder("qm-mux");
    const fs::path output = folder.path() / "cover.mp3";

    const audio_format_ptr format = audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, 3);
    const audio_encoder_queue_ptr audio = audio_encoder_creator::create(
        "quillmark/ffmpeg", format.get(),
        media_settings::create()->set_param("audio-codec", "libmp3lame")->set_param("audio-bitrate", "128000"));
    const video_encoder_queue_ptr video = video_encoder_creator::create(
        "quillmark/ffmpeg", media_settings::create()
                                ->set_param("video-codec", "mjpeg")
                                ->set_param("video-pixfmt", "PIX_FMT_YUVJ420P")
                                ->set_param("width", "64")
                                ->set_param("height", "48")
                                ->set_param("video-frame-rate", "1"));
    ASSERT_TRUE(audio && video);

    const media_muxer_ptr muxer = media_muxer_creator::create(
        "ffmpeg/mp3", output.string(), std::vector<void*>{audio->get_private_data(), video->get_private_data()});
    audio->open();
    video->open();
    muxer->set_metadata(media_settings::create()->set_param("metadata:title", "With cover"));
    muxer->open();

    video->send_video(cover_picture(64, 48).get());
    const media_packet_ptr jpeg = video->receive_packet();
    ASSERT_TRUE(jpeg);
    // The picture goes to stream 1 before any audio is written.
    muxer->write_packet(jpeg, 1);

    std::vector<int16_t> samples = tone_samples();
    const audio_data_common block(format.get(), reinterpret_cast<uint8_t*>(samples.data()),
                                  samples.size() * sizeof(int16_t), audio_data_common::borrow);
    audio->send_audio(&block);
    audio->flush();
    audio->flush();
    // Drains the encoder until receive_packet returns null.
    while (const media_packet_ptr packet = audio->receive_packet())
        muxer->write_packet(packet, 0);
    muxer->close();

    const auto audio_stream = qmtest::probe_stream(output, 0);
    EXPECT_EQ(audio_stream.at("codec_name"), "mp3");
    const auto cover = qmtest::probe_stream(output, 1);
    EXPECT_EQ(cover.at("codec_type"), "video");
    EXPECT_EQ(cover.at("codec_name"), "mjpeg");
    EXPECT_EQ(cover.at("width"), "64");
    EXPECT_EQ(cover.at("height"), "48");
    EXPECT_EQ(cover.at("DISPOSITION:attached_pic"), "1");
    EXPECT_TRUE(contains(probe_text("-show_entries format_tags=title", output), "With cover"));
    // 44100 frames at 44.1 kHz give about one second.
    EXPECT_NEAR(format_duration(output.string()), 1.0, 0.1);

    // The picture is stored as the encoder made it.
    const std::string stored = output_of("ffmpeg -nostdin -v error -i " + quoted(output.string()) +
                                         " -map 0:v -c copy -f image2pipe -");
    EXPECT_EQ(stored, std::string(reinterpret_cast<const char*>(jpeg->get_data()), size_t(jpeg->get_size())));
}

}  // namespace
