// Free FFmpeg options in a parameter set: the name form, applying them to real
// FFmpeg objects (read back through FFmpeg's option interface), and the log.

#include <cstdint>
#include <memory>
#include <string>

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

#include "core/dt_log.h"
#include "ffmpeg/ffmpeg_options.h"
#include "media_test_support.h"

using namespace quillmark;
using namespace quillmark::media;

namespace {

// A function-pointer deleter. The capture-less lambda passed below converts to this type.
typedef std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> codec_context;

// The mpeg4 encoder gives the context private options, reachable as children, such as mpeg_quant.
// avcodec_free_context takes a pointer to a pointer, which is why it is wrapped in a lambda.
codec_context video_context() {
    return codec_context(avcodec_alloc_context3(avcodec_find_encoder_by_name("mpeg4")),
                         [](AVCodecContext* c) { avcodec_free_context(&c); });
}

// A settings object holding a single key. set_param returns the settings pointer, which lets calls
// be chained elsewhere.
media_settings_ptr one(const std::string& name, const std::string& value) {
    return media_settings::create()->set_param(name, value);
}

std::string option_text(void* object, const char* name) {
    uint8_t* value = nullptr;
    if (av_opt_get(object, name, AV_OPT_SEARCH_CHILDREN, &value) < 0)
        return "<none>";
    const std::string text = reinterpret_cast<char*>(value);
    av_free(value);
    return text;
}

}  // namespace

// A key is "ffmpeg/", then the prefix, then "/name[type]". For example, "ffmpeg/video/g[int]" with
// prefix "video" gives name "g" and type "int". An empty or upper-case type still parses. Text
// after "]", a space in the name, an empty name, a missing bracket or a different prefix fails.
TEST(FfmpegOptions, ParsesTheNameForm) {
    struct Case {
        const char* key;
        const char* prefix;
        bool parses;
        const char* name;
        const char* type;
    };
    const Case cases[] = {
        {"ffmpeg/video/g[int]", "video", true, "g", "int"},
        {"ffmpeg/muxer/id3v2_version[int]", "muxer", true, "id3v2_version", "int"},
        {"ffmpeg/video/x-y:z[str]", "video", true, "x-y:z", "str"},
        {"ffmpeg/video/b[]", "video", true, "b", ""},
        {"ffmpeg/video/b[INT]", "video", true, "b", "INT"},
        {"ffmpeg/video/b", "video", false, "", ""},
        {"ffmpeg/video/b[int]x", "video", false, "", ""},
        {"xffmpeg/video/b[int]", "video", false, "", ""},
        {"ffmpeg/video/b c[int]", "video", false, "", ""},
        {"ffmpeg/video/[int]", "video", false, "", ""},
        {"ffmpeg/muxer/movflags[str]", "video", false, "", ""},
        {"ffmpeg/video/b[int]", "muxer", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Seeded with a marker, so the check can tell whether a failing parse wrote anything to
        // the outputs.
        std::string name = "untouched", type = "untouched";
        EXPECT_EQ(parse_ffmpeg_video_opt(c.key, c.prefix, name, type), c.parses);
        EXPECT_EQ(name, c.parses ? c.name : "untouched");
        EXPECT_EQ(type, c.parses ? c.type : "untouched");
    }
}

// Each type spelling (int or integer, double or float, str or string) sets the option. A string
// value is left for FFmpeg to parse, so "300k" reads back as 300000 and "+qscale" sets a flag.
TEST(FfmpegOptions, SetsTypedValuesOnACodecContext) {
    struct Case {
        const char* key;
        const char* value;
        const char* option;
        const char* expected;
    };
    const Case cases[] = {
        {"ffmpeg/video/g[int]", "+12", "g", "12"},
        {"ffmpeg/video/g[integer]", "-5", "g", "-5"},
        {"ffmpeg/video/qcomp[double]", "0.6", "qcomp", "0.600000"},
        {"ffmpeg/video/qcomp[float]", "0.25", "qcomp", "0.250000"},
        {"ffmpeg/video/b[str]", "300k", "b", "300000"},
        // FFmpeg reads flags back in hexadecimal: qscale is bit 1.
        {"ffmpeg/video/flags[string]", "+qscale", "flags", "0x00000002"},
        // A private option of the codec, found among the context's children.
        {"ffmpeg/video/mpeg_quant[int]", "1", "mpeg_quant", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A fresh context for each case keeps one case's value from showing in the next.
        codec_context context = video_context();
        apply_ffmpeg_params(context.get(), "video", one(c.key, c.value));
        EXPECT_EQ(option_text(context.get(), c.option), c.expected);
    }
}

// "-9223372036854775808" converts without an exception. FFmpeg refusing it for g does not throw
// either. Each malformed number below throws boost::bad_lexical_cast out of apply_ffmpeg_params: a
// fraction, a leading space, an empty string, one past the int64 maximum, a hex form, a comma
// decimal, or letters.
TEST(FfmpegOptions, Int64LimitsAndMalformedNumbers) {
    codec_context context = video_context();
    // The lowest 64-bit value reads; FFmpeg itself refuses it for g.
    EXPECT_NO_THROW(apply_ffmpeg_params(context.get(), "video", one("ffmpeg/video/g[int]", "-9223372036854775808")));

    struct Case {
        const char* key;
        const char* value;
    };
    const Case bad[] = {
        {"ffmpeg/video/g[int]", "12.5"},        {"ffmpeg/video/g[int]", " 12"},
        {"ffmpeg/video/g[int]", ""},            {"ffmpeg/video/g[int]", "9223372036854775808"},
        {"ffmpeg/video/g[int]", "0x10"},        {"ffmpeg/video/qcomp[double]", "0,6"},
        {"ffmpeg/video/qcomp[double]", "abc"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(std::string(c.key) + " = \"" + c.value + "\"");
        EXPECT_THROW(apply_ffmpeg_params(context.get(), "video", one(c.key, c.value)), boost::bad_lexical_cast);
    }
}

// Parameters are applied in name order, so "a" fails before "g" is reached, and the exception
// leaves g as it was.
TEST(FfmpegOptions, AFailingValueStopsTheLaterOnes) {
    codec_context context = video_context();
    const media_settings_ptr settings = media_settings::create()
                                            ->set_param("ffmpeg/video/a[int]", "x")  // first in name order
                                            ->set_param("ffmpeg/video/g[int]", "7");
    const std::string before = option_text(context.get(), "g");
    EXPECT_THROW(apply_ffmpeg_params(context.get(), "video", settings), boost::bad_lexical_cast);
    EXPECT_EQ(option_text(context.get(), "g"), before);
}

// The two captures split the log: applied options go to the info channel, and options FFmpeg
// refuses go to the error channel, without an exception. The expectations show that the keys with
// type "" and "INT" leave b unchanged while "set param "b" : "1"" still appears in the info log. A
// key outside the "ffmpeg/" form is ignored and never logged.
TEST(FfmpegOptions, LogsEveryOptionAndEveryRefusal) {
    qmtest::ChannelCapture info(dt_log_info);
    qmtest::ChannelCapture errors(dt_log_error);
    codec_context context = video_context();
    const std::string before = option_text(context.get(), "b");
    const media_settings_ptr settings = media_settings::create()
                                            ->set_param("ffmpeg/video/b[]", "1")
                                            ->set_param("ffmpeg/video/b[INT]", "2")
                                            ->set_param("ffmpeg/video/g[int]", "25")
                                            ->set_param("ffmpeg/video/no_such_option[int]", "3")
                                            ->set_param("ffmpeg/video/qmin[int]", "1000")
                                            ->set_param("unrelated", "4");
    apply_ffmpeg_params(context.get(), "video", settings);

    EXPECT_EQ(option_text(context.get(), "b"), before);
    EXPECT_EQ(option_text(context.get(), "g"), "25");
    const std::string logged = info.text();
    EXPECT_NE(logged.find("[ffmpeg video encoder] : set param \"g\" : \"25\""), std::string::npos) << logged;
    EXPECT_NE(logged.find("set param \"b\" : \"1\""), std::string::npos) << logged;
    EXPECT_EQ(logged.find("unrelated"), std::string::npos) << logged;

    // Neither the unknown option nor the value out of range goes unnoticed.
    const std::string refused = errors.text();
    EXPECT_NE(refused.find("[apply_ffmpeg_params] option \"no_such_option\" = \"3\" refused"), std::string::npos)
        << refused;
    EXPECT_NE(refused.find("[apply_ffmpeg_params] option \"qmin\" = \"1000\" refused"), std::string::npos) << refused;
    // g was accepted, so it must not appear among the refusals.
    EXPECT_EQ(refused.find("\"g\""), std::string::npos) << refused;
}

TEST(FfmpegOptions, ReachesAMuxersPrivateOptions) {
    AVFormatContext* raw = nullptr;
    // The "ipod" output format provides the movflags private option.
    ASSERT_GE(avformat_alloc_output_context2(&raw, nullptr, "ipod", nullptr), 0);
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> context(raw, avformat_free_context);

    qmtest::ChannelCapture info(dt_log_info);
    // Only the "muxer" key applies here, so the flags hold faststart alone and the video-prefixed
    // empty_moov is ignored.
    apply_ffmpeg_params(context.get(), "muxer",
                        media_settings::create()
                            ->set_param("ffmpeg/muxer/movflags[str]", "faststart")
                            ->set_param("ffmpeg/video/movflags[str]", "empty_moov"));
    // faststart is bit 7 of the MP4 muxers' flags.
    EXPECT_EQ(option_text(context.get(), "movflags"), "0x00000080");
    EXPECT_NE(info.text().find("set param \"movflags\" : \"faststart\""), std::string::npos);
}

// create_ffmpeg_dict keeps the value of every key with the given prefix, whatever its type tag,
// under the bare option name. Here the video key is skipped, so the count is 2. The dictionary is
// allocated by FFmpeg and freed with av_dict_free.
TEST(FfmpegOptions, GathersADictionaryWhateverTheType) {
    AVDictionary* dictionary = nullptr;
    create_ffmpeg_dict(&dictionary, "muxer",
                       media_settings::create()
                           ->set_param("ffmpeg/muxer/a[anything]", "1")
                           ->set_param("ffmpeg/muxer/b[]", "two")
                           ->set_param("ffmpeg/video/c[int]", "3"));
    ASSERT_EQ(av_dict_count(dictionary), 2);
    EXPECT_STREQ(av_dict_get(dictionary, "a", nullptr, 0)->value, "1");
    EXPECT_STREQ(av_dict_get(dictionary, "b", nullptr, 0)->value, "two");
    av_dict_free(&dictionary);
}
