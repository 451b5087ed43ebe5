// The encoder registries as a process sees them after static initialisation,
// and the registration rules.

#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "media/audio_encoder_queue.h"
#include "media/audio_format.h"
#include "media/video_encoder_queue.h"
#include "media_test_support.h"

using namespace quillmark;
using namespace quillmark::media;

namespace {

// The format is serialised into settings (44100 Hz, S16, stereo), and libmp3lame is then added as
// the codec.
media_settings_ptr mp3_settings() {
    return audio_format::serialize(audio_format::create(44100, DT_SAMPLE_FMT_S16, 2, 3).get())
        ->set_param("audio-codec", "libmp3lame");
}

// Settings for a 64x48 MJPEG encoder at one frame per second.
media_settings_ptr mjpeg_settings() {
    return media_settings::create()
        ->set_param("video-codec", "mjpeg")
        ->set_param("video-pixfmt", "PIX_FMT_YUVJ420P")
        ->set_param("width", "64")
        ->set_param("height", "48")
        ->set_param("video-frame-rate", "1");
}

// Valid only for FFmpeg encoders, whose private data is a codec context with an opened codec; a
// null context would be dereferenced.
const char* codec_name(void* context) { return static_cast<AVCodecContext*>(context)->codec->name; }

// An audio encoder that does nothing; it only has to be told apart.
class silent_encoder : public audio_encoder_queue::Impl {
public:
    explicit silent_encoder(const media_settings_ptr&) {}
    void open() override {}
    void send_audio(const audio_data*) override {}
    // Always returns an empty packet, so this encoder never produces output.
    media_packet_ptr receive_packet() override { return media_packet_ptr(); }
    audio_encoder_queue::extra_data_ptr get_extra_data() const override { return {}; }
    void* get_private_data() const override { return nullptr; }
    audio_format_ptr get_audio_format() const override { return audio_format_ptr(); }
};

// A separate class, because registration objects register at most once per class, as the last test
// shows.
class another_silent_encoder : public silent_encoder {
    using silent_encoder::silent_encoder;
};

}  // namespace

// The exact lists hold only while no test has registered an encoder earlier in this process, since
// registrations made by later tests stay in the shared registries.
TEST(EncoderRegistry, AFreshProcessHasEveryEncoderRegistered) {
    // This test program is itself a fresh process: nothing registered by hand yet.
    EXPECT_EQ(audio_encoder_factory::get()->names(), std::vector<std::string>({"ffmpeg"}));
    EXPECT_EQ(video_encoder_factory::get()->names(), std::vector<std::string>({"ffmpeg", "ppm"}));
    // So does a tool that links the library.
    EXPECT_EQ(qmtest::output_of(qmtest::quoted(qmtest::tool("qm_encode")) + " --encoders"),
              "audio ffmpeg\nvideo ffmpeg\nvideo ppm\n");
}

TEST(EncoderRegistry, MakesEncodersByName) {
    const audio_encoder_queue_ptr audio = audio_encoder_factory::get()->create("ffmpeg", mp3_settings());
    ASSERT_TRUE(audio);
    EXPECT_STREQ(codec_name(audio->get_private_data()), "libmp3lame");

    const video_encoder_queue_ptr video = video_encoder_factory::get()->create("ffmpeg", mjpeg_settings());
    ASSERT_TRUE(video);
    EXPECT_STREQ(codec_name(video->get_private_data()), "mjpeg");

    // The PPM encoder accepts empty settings and has no codec context.
    const video_encoder_queue_ptr ppm = video_encoder_factory::get()->create("ppm", media_settings::create());
    ASSERT_TRUE(ppm);
    EXPECT_EQ(ppm->get_private_data(), nullptr);

    // Every call makes an object of its own.
    EXPECT_NE(audio_encoder_factory::get()->create("ffmpeg", mp3_settings()), audio);
}

// Names match exactly and case-sensitively, "ppm" exists only in the video family, and the empty
// name is never registered.
TEST(EncoderRegistry, UnknownNamesGiveNull) {
    struct Case {
        const char* family;
        const char* name;
    };
    const Case cases[] = {
        {"audio", "ppm"}, {"audio", "FFMPEG"}, {"audio", ""}, {"video", "Ffmpeg"}, {"video", "PPM"}, {"video", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " \"" + c.name + "\"");
        if (std::string(c.family) == "audio")
            EXPECT_FALSE(audio_encoder_factory::get()->create(c.name, mp3_settings()));
        else
            EXPECT_FALSE(video_encoder_factory::get()->create(c.name, mjpeg_settings()));
    }
}

// The registry does not swallow encoder errors: the encoder's own error escapes instead of a null
// result. This happens for null audio settings and for video settings without any parameters.
TEST(EncoderRegistry, TheEncodersOwnErrorsPassThrough) {
    EXPECT_THROW(audio_encoder_factory::get()->create("ffmpeg", media_settings_ptr()), audio_encoder_queue::error);
    EXPECT_THROW(video_encoder_factory::get()->create("ffmpeg", media_settings::create()),
                 video_encoder_queue::error);
}

TEST(EncoderRegistry, ATakenNameKeepsItsFirstCreator) {
    audio_encoder_factory* factory = audio_encoder_factory::get();
    // Registering under a taken name returns false and leaves the original creator in place, which
    // the non-null codec context below confirms.
    EXPECT_FALSE(factory->register_encoder("ffmpeg", &CreateImpl_<silent_encoder, audio_encoder_queue::Impl>::create));
    const audio_encoder_queue_ptr encoder = factory->create("ffmpeg", mp3_settings());
    ASSERT_TRUE(encoder);
    EXPECT_NE(encoder->get_private_data(), nullptr);

    EXPECT_TRUE(factory->register_encoder("silent", &CreateImpl_<silent_encoder, audio_encoder_queue::Impl>::create));
    // The silent encoder ignores its settings, so null settings are accepted.
    ASSERT_TRUE(factory->create("silent", media_settings_ptr()));
    EXPECT_EQ(factory->create("silent", media_settings_ptr())->get_private_data(), nullptr);
}

TEST(EncoderRegistry, OnlyTheFirstRegistrationObjectOfAClassRegisters) {
    // Only the first object of a given class registers its name. "another-two" is never added, and
    // the repeated "another-one" neither fails nor duplicates.
    register_encoder<another_silent_encoder, audio_encoder_factory> first("another-one");
    register_encoder<another_silent_encoder, audio_encoder_factory> second("another-two");
    register_encoder<another_silent_encoder, audio_encoder_factory> again("another-one");
    EXPECT_TRUE(audio_encoder_factory::get()->contains("another-one"));
    EXPECT_FALSE(audio_encoder_factory::get()->contains("another-two"));
    // The families are separate registries.
    EXPECT_FALSE(video_encoder_factory::get()->contains("another-one"));
}
