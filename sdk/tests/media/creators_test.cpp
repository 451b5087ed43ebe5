// The element creators: which element each id gives, and the ids refused.

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "core/media_settings.h"
#include "ffmpeg/ff_simple_media_muxer.h"
#include "media/audio_encoder_creator.h"
#include "media/media_muxer_creator.h"
#include "media/raw_file.h"
#include "media/video_encoder_creator.h"
#include "support/test_support.h"

namespace fs = boost::filesystem;
namespace errors = quillmark::errors;
using namespace quillmark::media;
using quillmark::media_settings;
using quillmark::media_settings_ptr;

namespace {

// A test name from an id: its index and the id with only letters and digits kept.
std::string case_name(size_t index, const std::string& id) {
    // The "i" and the index keep every name unique and never empty, as gtest needs: the empty id
    // at index 13 becomes "i13_", and "quillmark/" and "quillmark//ppm" stay distinct as
    // "i7_quillmark_" and "i6_quillmark__ppm".
    std::string name = "i" + std::to_string(index) + "_";
    for (char ch : id)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

// The four outcomes a creator call can have, as made_by tells them apart; the enumerator order
// must match the names array in operator<< below.
enum class Made { ffmpeg_encoder, ppm_encoder, nothing, invalid_operation };

std::ostream& operator<<(std::ostream& out, Made made) {
    // The array is indexed by the enumerator's underlying value, so a new enumerator needs its
    // name added at the same position.
    const char* names[] = {"ffmpeg_encoder", "ppm_encoder", "nothing", "invalid_operation"};
    return out << names[static_cast<int>(made)];
}

// One id with the outcome expected from the video creator and, separately, from the audio creator,
// since the audio family has no PPM encoder.
struct IdCase {
    const char* id;
    Made video;
    Made audio;
};

// Without this, gtest would print the case as raw bytes; printing only the quoted id keeps failure
// messages readable.
void PrintTo(const IdCase& c, std::ostream* out) { *out << '"' << c.id << '"'; }

// Enough for either family's FFmpeg encoder to be made.
media_settings_ptr encoder_settings() {
    // The video half asks for a 32x32 MJPEG encoder at one frame per second, and the audio half
    // asks for libmp3lame.
    return media_settings::create()
        ->set_param("video-codec", "mjpeg")
        ->set_param("video-pixfmt", "PIX_FMT_YUVJ420P")
        ->set_param("width", "32")
        ->set_param("height", "32")
        ->set_param("video-frame-rate", "1")
        ->set_param("audio-codec", "libmp3lame");
}

// What an encoder turned out to be: the FFmpeg ones hand out their codec context.
template <class Encoder, class Make>
Made made_by(Make make, AVMediaType ffmpeg_type) {
    // Checks run in a fixed order: a thrown invalid_operation, then a null result, then null
    // private data, which is taken to mean the PPM encoder. Any encoder without private data would
    // also be reported as ppm_encoder.
    boost::shared_ptr<Encoder> encoder;
    try {
        encoder = make();
    } catch (const errors::invalid_operation&) {
        return Made::invalid_operation;
    }
    if (!encoder)
        return Made::nothing;
    // The private data comes back as a void pointer; the cast assumes that any non-null value is
    // an AVCodecContext.
    const AVCodecContext* context = static_cast<const AVCodecContext*>(encoder->get_private_data());
    if (!context)
        return Made::ppm_encoder;
    // A context of the wrong family fails here but still counts as ffmpeg_encoder, so the table
    // comparison and this check report separately.
    EXPECT_EQ(context->codec_type, ffmpeg_type);
    return Made::ffmpeg_encoder;
}

class EncoderId : public testing::TestWithParam<IdCase> {};

// Each id goes through three video entry points and one audio entry point, and all of them must
// give the outcome in the table.
TEST_P(EncoderId, GivesTheRegisteredEncoderOrIsRefused) {
    const IdCase& c = GetParam();
    const media_settings_ptr settings = encoder_settings();
    // The std::string overload of create.
    EXPECT_EQ(made_by<video_encoder_queue>([&] { return video_encoder_creator::create(std::string(c.id), settings); },
                                           AVMEDIA_TYPE_VIDEO),
              c.video);
    // The same id passed as a const char*, which may pick another overload than the std::string
    // call above.
    EXPECT_EQ(made_by<video_encoder_queue>([&] { return video_encoder_creator::create(c.id, settings); },
                                           AVMEDIA_TYPE_VIDEO),
              c.video);
    // The id arrives as the "video_encoder" parameter of a duplicate, so the shared settings stay
    // free of it for the other calls.
    EXPECT_EQ(made_by<video_encoder_queue>(
                  [&] { return video_encoder_creator::create(settings->duplicate()->set_param("video_encoder", c.id)); },
                  AVMEDIA_TYPE_VIDEO),
              c.video);

    // The format asks for 44100 Hz, signed 16-bit samples and 2 channels.
    const audio_format_ptr format = audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, 3);
    EXPECT_EQ(made_by<audio_encoder_queue>([&] { return audio_encoder_creator::create(c.id, format.get(), settings); },
                                           AVMEDIA_TYPE_AUDIO),
              c.audio);
}

// An accepted id is "quillmark/" followed by an exact, case-sensitive family name. Anything after
// a further slash is ignored, as in "quillmark/ppm/extra" and "quillmark/ffmpeg/". An unknown or
// empty name after the prefix gives null. Any other prefix, or no prefix at all, throws
// invalid_operation.
INSTANTIATE_TEST_SUITE_P(
    Ids, EncoderId,
    testing::Values(IdCase{"quillmark/ffmpeg", Made::ffmpeg_encoder, Made::ffmpeg_encoder},
                    IdCase{"quillmark/ppm", Made::ppm_encoder, Made::nothing},
                    IdCase{"quillmark/ppm/extra", Made::ppm_encoder, Made::nothing},
                    IdCase{"quillmark/ffmpeg/", Made::ffmpeg_encoder, Made::ffmpeg_encoder},
                    IdCase{"quillmark/FFMPEG", Made::nothing, Made::nothing},
                    IdCase{"quillmark/PPM", Made::nothing, Made::nothing},
                    IdCase{"quillmark//ppm", Made::nothing, Made::nothing},
                    IdCase{"quillmark/", Made::nothing, Made::nothing},
                    IdCase{"quillmark/nosuch", Made::nothing, Made::nothing},
                    IdCase{"quillmark", Made::invalid_operation, Made::invalid_operation},
                    IdCase{"/quillmark/ppm", Made::invalid_operation, Made::invalid_operation},
                    IdCase{"Quillmark/ppm", Made::invalid_operation, Made::invalid_operation},
                    IdCase{"ffmpeg/mp3", Made::invalid_operation, Made::invalid_operation},
                    IdCase{"", Made::invalid_operation, Made::invalid_operation}),
    [](const testing::TestParamInfo<IdCase>& info) { return case_name(info.index, info.param.id); });

// With no "video_encoder" parameter, or with no settings at all, the creator ends up with an empty
// id and refuses it just as it refuses the empty id in the table.
TEST(VideoEncoderCreator, WithoutAnIdParameterRefusesTheEmptyId) {
    EXPECT_THROW(video_encoder_creator::create(encoder_settings()), errors::invalid_operation);
    EXPECT_THROW(video_encoder_creator::create(media_settings_ptr()), errors::invalid_operation);
}

// The one-argument form needs no settings; null private data shows that the result is not an
// FFmpeg encoder.
TEST(VideoEncoderCreator, WithoutSettingsMakesThePpmEncoderWithItsDefaults) {
    const video_encoder_queue_ptr encoder = video_encoder_creator::create("quillmark/ppm");
    ASSERT_TRUE(encoder);
    EXPECT_EQ(encoder->get_private_data(), nullptr);
}

// The format's 48000 Hz and 2 channels must replace the settings' 8000 Hz and 1 channel, while the
// settings' 96000 bit rate still applies. The caller's settings object must also come out
// unchanged, so the creator has to merge into a copy.
TEST(AudioEncoderCreator, TheFormatWinsOverTheCallersParametersWhichStayAsTheyWere) {
    const media_settings_ptr settings = encoder_settings()
                                            ->set_param("audio-sample-rate", "8000")
                                            ->set_param("audio-channels-count", "1")
                                            ->set_param("audio-bitrate", "96000");
    // The copy is taken before the call so that any change the creator makes to the original shows
    // up in the comparison below.
    const media_settings_ptr before = settings->duplicate();
    const audio_format_ptr format = audio_format::create(48000, DT_SAMPLE_FMT_S16, 2, 3);

    const audio_encoder_queue_ptr encoder = audio_encoder_creator::create("quillmark/ffmpeg", format.get(), settings);
    ASSERT_TRUE(encoder);
    const AVCodecContext* context = static_cast<const AVCodecContext*>(encoder->get_private_data());
    EXPECT_EQ(context->sample_rate, 48000);
    EXPECT_EQ(context->ch_layout.nb_channels, 2);
    EXPECT_EQ(context->bit_rate, 96000);  // the caller's own parameters still count

    // Both settings objects are compared through their streamed text, because that is how the test
    // can observe all of their parameters at once.
    std::ostringstream after_text, before_text;
    after_text << *settings;
    before_text << *before;
    EXPECT_EQ(after_text.str(), before_text.str());
}

// --- Muxer ids ----------------------------------------------------------------------

enum class Muxer { ffmpeg, raw_file, invalid_id, unknown_format };

// Indexed by the enumerator's value, exactly as for Made.
std::ostream& operator<<(std::ostream& out, Muxer muxer) {
    const char* names[] = {"ffmpeg", "raw_file", "invalid_id", "unknown_format"};
    return out << names[static_cast<int>(muxer)];
}

struct MuxerIdCase {
    const char* id;
    Muxer expected;
};

void PrintTo(const MuxerIdCase& c, std::ostream* out) { *out << '"' << c.id << '"'; }

class MuxerId : public testing::TestWithParam<MuxerIdCase> {};

// Classifies a muxer by its dynamic type. A muxer of neither kind throws a runtime_error that
// neither handler catches, so gtest reports the case as an error. The creator's own format error
// is caught first and must carry the generic SDK message; media_muxer's format error marks an id
// of the right form naming a format that FFmpeg lacks.
Muxer muxer_made(const std::string& id, const std::string& path) {
    try {
        const media_muxer_ptr muxer = media_muxer_creator::create(id, path);
        if (dynamic_cast<const ff_simple_media_muxer*>(muxer.get()))
            return Muxer::ffmpeg;
        if (dynamic_cast<const raw_file*>(muxer.get()))
            return Muxer::raw_file;
        // Escapes muxer_made and fails the test instead of being mistaken for a known outcome.
        throw std::runtime_error("a muxer of another kind");
    } catch (const media_muxer_creator::error_invalid_format& e) {
        EXPECT_STREQ(e.what(), "quillmark sdk error");
        return Muxer::invalid_id;
    } catch (const media_muxer::error_invalid_format&) {
        return Muxer::unknown_format;
    }
}

TEST_P(MuxerId, GivesTheMuxerOfItsFormOrIsRefused) {
    const MuxerIdCase& c = GetParam();
    // Each case gets a fresh folder, so the existence check below sees only the file this case
    // made.
    qmtest::TempDir folder("qm-creators");
    const fs::path path = folder.path() / "out";
    EXPECT_EQ(muxer_made(c.id, path.string()), c.expected);
    // Only the raw-file muxer makes its file at once; the others when opened.
    EXPECT_EQ(fs::exists(path), c.expected == Muxer::raw_file);
}

// "ffmpeg/<format>" gives the FFmpeg muxer, and further segments are ignored. "quillmark/ppm"
// gives the raw-file muxer. An empty or unknown format after "ffmpeg/" passes the id check but
// fails on the format. Every other id is refused, including the encoder id "quillmark/ffmpeg" and
// ids that differ only in case.
INSTANTIATE_TEST_SUITE_P(Ids, MuxerId,
                         testing::Values(MuxerIdCase{"ffmpeg/mp3", Muxer::ffmpeg},
                                         MuxerIdCase{"ffmpeg/ipod", Muxer::ffmpeg},
                                         MuxerIdCase{"ffmpeg/ogg", Muxer::ffmpeg},
                                         MuxerIdCase{"ffmpeg/mp3/extra", Muxer::ffmpeg},
                                         MuxerIdCase{"quillmark/ppm", Muxer::raw_file},
                                         MuxerIdCase{"quillmark/ppm/extra", Muxer::raw_file},
                                         MuxerIdCase{"ffmpeg/", Muxer::unknown_format},
                                         MuxerIdCase{"ffmpeg/nosuchformat", Muxer::unknown_format},
                                         MuxerIdCase{"ffmpeg", Muxer::invalid_id},
                                         MuxerIdCase{"quillmark", Muxer::invalid_id},
                                         MuxerIdCase{"quillmark/ffmpeg", Muxer::invalid_id},
                                         MuxerIdCase{"quillmark/PPM", Muxer::invalid_id},
                                         MuxerIdCase{"FFMPEG/mp3", Muxer::invalid_id},
                                         MuxerIdCase{"/ffmpeg/mp3", Muxer::invalid_id},
                                         MuxerIdCase{"raw/ppm", Muxer::invalid_id},
                                         MuxerIdCase{"", Muxer::invalid_id}),
                         [](const testing::TestParamInfo<MuxerIdCase>& info) {
                             // These cases are named the same way as the encoder cases.
                             return case_name(info.index, info.param.id);
                         });

}  // namespace
