// The video-to-audio conversion through its API: the choice between copying
// and transcoding, the reports and their thread, pause, resume and cancel,
// failures, covers and the bit-rate parameters. Outputs are checked with the
// ffmpeg and ffprobe tools.

#include "media/video_to_audio.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <locale>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "conversion_support.h"
#include "core/controller.h"
#include "core/media_settings.h"
#include "core/thread_pool.h"
#include "hostile_media.h"
#include "media/reserved_output.h"
#include "remux_support.h"
#include "support/second_user.h"
#include "support/test_support.h"

namespace fs = boost::filesystem;
using quillmark::Controller;
using quillmark::media_settings;
using quillmark::media_settings_ptr;
using quillmark::thread_pool;
using quillmark::media::reserved_output_id;
using quillmark::media::reserved_output_key;
using quillmark::media::video_data_ptr;
using quillmark::media::video_to_audio;
using qmtest::LogCapture;
using qmtest::fixture;
using State = video_to_audio::State;

namespace {

// Only a hang reaches it: a 10 s transcode under ThreadSanitizer on a fully
// loaded machine takes well under a minute.
const std::chrono::seconds kEndTimeout(240);

// libstdc++ fills the narrow cache of ctype<char> lazily, a benign race that
// Boost.Format triggers when jobs on several workers log at once; fill it
// before any worker starts.
const bool narrow_cache_filled = [] {
    const auto& ctype = std::use_facet<std::ctype<char>>(std::locale());
    for (int c = 0; c < 256; ++c)
        ctype.narrow(static_cast<char>(c), '\0');
    return true;
}();

struct Report {
    State state;
    double value;
    std::thread::id thread;
};

bool is_final(State state) {
    return state == video_to_audio::Finished || state == video_to_audio::Cancelled ||
           state == video_to_audio::Failed;
}

// Collects the reports of one job from whichever thread makes them. A hook,
// when given, runs on that thread after each report has been recorded.
class Recorder {
public:
    using Hook = std::function<void(State, double)>;

    video_to_audio::StateCallback callback(Hook hook = Hook()) {
        return [this, hook](State state, double value) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                reports_.push_back(Report{state, value, std::this_thread::get_id()});
            }
            changed_.notify_all();
            if (hook)
                hook(state, value);
        };
    }

    // False when the reports did not come to satisfy `done` in time.
    bool wait_until(const std::function<bool(const std::vector<Report>&)>& done) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kEndTimeout, [&] { return done(reports_); });
    }

    bool wait_for_end() {
        return wait_until([](const std::vector<Report>& reports) {
            return std::any_of(reports.begin(), reports.end(), [](const Report& r) { return is_final(r.state); });
        });
    }

    bool wait_for(State state) {
        return wait_until([state](const std::vector<Report>& reports) {
            return std::any_of(reports.begin(), reports.end(), [state](const Report& r) { return r.state == state; });
        });
    }

    std::vector<Report> reports() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return reports_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Report> reports_;
};

std::vector<State> states_of(const std::vector<Report>& reports) {
    std::vector<State> states;
    for (const Report& report : reports)
        states.push_back(report.state);
    return states;
}

size_t count_of(const std::vector<Report>& reports, State state) {
    return static_cast<size_t>(std::count_if(reports.begin(), reports.end(),
                                             [state](const Report& r) { return r.state == state; }));
}

// Exactly one final report, the last one, with its value.
void expect_single_end(const std::vector<Report>& reports, State state) {
    ASSERT_FALSE(reports.empty());
    size_t finals = 0;
    for (const Report& report : reports)
        finals += is_final(report.state) ? 1 : 0;
    EXPECT_EQ(finals, 1u);
    EXPECT_EQ(reports.back().state, state);
    EXPECT_EQ(reports.back().value, state == video_to_audio::Finished ? 1.0 : 0.0);
}

media_settings_ptr settings_of(std::initializer_list<std::pair<const char*, const char*>> parameters) {
    const media_settings_ptr settings = media_settings::create();
    for (const auto& parameter : parameters)
        settings->set_param(parameter.first, parameter.second);
    return settings;
}

// One job on the conversion pool, to its end.
std::vector<Report> convert_and_wait(const std::string& input, const std::string& output,
                                     const media_settings_ptr& settings, bool allow_copy,
                                     video_data_ptr picture = video_data_ptr()) {
    Recorder recorder;
    const boost::shared_ptr<Controller> controller =
        video_to_audio::convert(input, output, recorder.callback(), settings, allow_copy, picture);
    EXPECT_TRUE(recorder.wait_for_end()) << "no end reported for " << input;
    // The job leaves its worker just after the report.
    controller->wait();
    return recorder.reports();
}

// A pool whose worker starts only when the test says so, so that requests can
// reach a job before it runs.
class HeldPool {
public:
    HeldPool() : pool_(0, boost::function<void(boost::exception_ptr)>()) {}
    thread_pool& get() { return pool_; }
    void release() { pool_.add_threads(1); }

private:
    thread_pool pool_;
};

std::string text_of(const media_settings& settings) {
    std::ostringstream text;
    text << settings;
    return text.str();
}

std::string stream_field(const fs::path& file, int index, const std::string& key) {
    const auto fields = qmtest::oracle::stream_fields(file, index);
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

std::string converting_line(const std::string& input, const std::string& output) {
    return "Converting video to audio: '" + input + "' -> '" + output;
}

std::string context_of(const std::string& input, const std::string& output) {
    return "<input: " + input + "; output: " + output + ">";
}

// Names a parameterised test after the `name` of its case.
template <typename Case>
std::string case_name(const testing::TestParamInfo<Case>& info) {
    return std::string(info.param.name);
}

// --- Copy or transcode --------------------------------------------------------

struct MethodCase {
    const char* input;
    const char* preset;   // null: no "preset"
    const char* bitrate;  // null: no "audio-bitrate"
    bool allow_copy;
    bool copied;
    const char* codec_name;   // of the output's audio stream
    const char* format_name;  // of the output's container
    const char* brand;        // major brand of an MP4-family output, else empty
};

void PrintTo(const MethodCase& c, std::ostream* out) {
    *out << c.input << " preset=" << (c.preset ? c.preset : "-") << " bitrate=" << (c.bitrate ? c.bitrate : "-")
         << (c.allow_copy ? "" : " no-copy");
}

std::string method_case_name(const testing::TestParamInfo<MethodCase>& info) {
    const MethodCase& c = info.param;
    return qmtest::identifier_of(std::string(c.input) + "_" + (c.preset ? c.preset : "none") + "_" +
                                 (c.bitrate ? c.bitrate : "any") + (c.allow_copy ? "" : "_nocopy"));
}

const char* const kMp4Family = "mov,mp4,m4a,3gp,3g2,mj2";

class VideoToAudioMethod : public testing::TestWithParam<MethodCase> {};

TEST_P(VideoToAudioMethod, CopiesOnlyAStreamThatFitsThePresetAndTheBitrate) {
    const MethodCase& c = GetParam();
    qmtest::TempDir dir("v2a");
    const std::string input = fixture(c.input);
    const std::string output = (dir.path() / "out").string();
    const media_settings_ptr settings = media_settings::create();
    if (c.preset)
        settings->set_param("preset", c.preset);
    if (c.bitrate)
        settings->set_param("audio-bitrate", c.bitrate);

    const std::vector<Report> reports = convert_and_wait(input, output, settings, c.allow_copy);

    expect_single_end(reports, video_to_audio::Finished);
    if (c.copied) {
        // A copy reports nothing before its end, and its packets are the source's.
        EXPECT_EQ(reports.size(), 1u);
        EXPECT_EQ(qmtest::oracle::audio_payloads(output), qmtest::oracle::audio_payloads(input));
    } else {
        EXPECT_GE(count_of(reports, video_to_audio::Progress), 3u);
        EXPECT_NE(qmtest::oracle::audio_payloads(output), qmtest::oracle::audio_payloads(input));
    }
    EXPECT_EQ(stream_field(output, 0, "codec_name"), c.codec_name);
    const auto container = qmtest::conversion::container_of(output);
    EXPECT_EQ(container.at("format_name"), c.format_name);
    if (*c.brand) {
        EXPECT_EQ(container.at("tag:major_brand"), c.brand);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, VideoToAudioMethod,
    testing::Values(
        // MP3 at 128000 bit/s in an MP3 file.
        MethodCase{"tone.mp3", "mp3", nullptr, true, true, "mp3", "mp3", ""},
        MethodCase{"tone.mp3", "mp3", "0", true, true, "mp3", "mp3", ""},
        MethodCase{"tone.mp3", "mp3", "143999", true, true, "mp3", "mp3", ""},
        MethodCase{"tone.mp3", "mp3", "112001", true, true, "mp3", "mp3", ""},
        MethodCase{"tone.mp3", "mp3", "144000", true, false, "mp3", "mp3", ""},
        MethodCase{"tone.mp3", "mp3", "112000", true, false, "mp3", "mp3", ""},
        MethodCase{"tone.mp3", "mp3", nullptr, false, false, "mp3", "mp3", ""},
        MethodCase{"tone.mp3", "ogg", nullptr, true, false, "vorbis", "ogg", ""},
        // An unknown preset makes MP3, and copies only AAC found in an "mp4" list.
        MethodCase{"tone.mp3", "MP3", nullptr, true, false, "mp3", "mp3", ""},
        MethodCase{"h264_aac.mp4", "MP3", nullptr, true, true, "aac", kMp4Family, "isom"},
        MethodCase{"h264_aac.mp4", "m4a", nullptr, true, true, "aac", kMp4Family, "M4A "},
        MethodCase{"h264_aac.mp4", "mp3", nullptr, true, false, "mp3", "mp3", ""},
        MethodCase{"h264_aac.mp4", "m4a", nullptr, false, false, "aac", kMp4Family, "M4A "},
        // MP3, but not in a container whose names include mp3.
        MethodCase{"h264_mp3.mp4", "mp3", nullptr, true, false, "mp3", "mp3", ""},
        // Matroska stores no stream rate: with a video stream beside it there is
        // no rate to compare; alone, the file's rate stands for the stream's.
        MethodCase{"vp8_vorbis.webm", "ogg", nullptr, true, false, "vorbis", "ogg", ""},
        MethodCase{"vorbis_10s.webm", "ogg", nullptr, true, true, "vorbis", "ogg", ""},
        MethodCase{"vorbis_10s.webm", "ogg", "128000", true, false, "vorbis", "ogg", ""}),
    method_case_name);

// --- Bit rates asked of the encoder ---------------------------------------------

struct BitrateCase {
    const char* input;
    const char* same;     // "same-audio-bitrate"; null: absent
    const char* bitrate;  // "audio-bitrate"; null: absent
    int encoded;          // the constant rate of the MP3 made
};

void PrintTo(const BitrateCase& c, std::ostream* out) {
    *out << c.input << " same=" << (c.same ? c.same : "-") << " bitrate=" << (c.bitrate ? c.bitrate : "-");
}

class VideoToAudioBitrate : public testing::TestWithParam<BitrateCase> {};

TEST_P(VideoToAudioBitrate, TranscodesAtTheRateTheParametersChoose) {
    const BitrateCase& c = GetParam();
    qmtest::TempDir dir("v2a");
    const std::string output = (dir.path() / "out.mp3").string();
    const media_settings_ptr settings = settings_of({{"preset", "mp3"}});
    if (c.same)
        settings->set_param("same-audio-bitrate", c.same);
    if (c.bitrate)
        settings->set_param("audio-bitrate", c.bitrate);
    const std::string before = text_of(*settings);

    expect_single_end(convert_and_wait(fixture(c.input), output, settings, false), video_to_audio::Finished);

    EXPECT_EQ(stream_field(output, 0, "bit_rate"), std::to_string(c.encoded));
    // The job works on its own copy of the parameters.
    EXPECT_EQ(text_of(*settings), before);
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, VideoToAudioBitrate,
    testing::Values(BitrateCase{"tone.mp3", nullptr, nullptr, 192000},
                    BitrateCase{"tone.mp3", nullptr, "", 192000},
                    BitrateCase{"tone.mp3", nullptr, "96000", 96000},
                    // The source's 128000 wins over the rate asked for.
                    BitrateCase{"tone.mp3", "1", "256000", 128000},
                    BitrateCase{"tone.mp3", "0", "256000", 256000},
                    // No rate found: the one asked for, else the default.
                    BitrateCase{"vp8_vorbis.webm", "1", "96000", 96000},
                    BitrateCase{"vp8_vorbis.webm", "1", nullptr, 192000}),
    [](const testing::TestParamInfo<BitrateCase>& info) {
        const BitrateCase& c = info.param;
        return qmtest::identifier_of(std::string(c.input) + "_same_" + (c.same ? c.same : "none") + "_rate_" +
                                     (c.bitrate ? (*c.bitrate ? c.bitrate : "empty") : "none"));
    });

TEST(VideoToAudioTags, MetadataParametersBecomeTagsOfTheOutput) {
    qmtest::TempDir dir("v2a");
    const std::string output = (dir.path() / "out.mp3").string();
    const media_settings_ptr settings =
        settings_of({{"preset", "mp3"}, {"metadata:title", "Evening tone"}, {"metadata:artist", "Sine"}});

    expect_single_end(convert_and_wait(fixture("h264_aac.mp4"), output, settings, true), video_to_audio::Finished);

    const std::string tags = qmtest::ffprobe_output("-show_entries format_tags=title,artist", "compact=p=0", output);
    EXPECT_NE(tags.find("tag:title=Evening tone"), std::string::npos) << tags;
    EXPECT_NE(tags.find("tag:artist=Sine"), std::string::npos) << tags;
}

// --- Failures -------------------------------------------------------------------

struct FailureCase {
    const char* name;
    const char* input;  // a fixture, or a name that does not exist
    std::vector<std::pair<const char*, const char*>> parameters;
    bool allow_copy;
    State end;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class VideoToAudioFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(VideoToAudioFailure, EndsWithOneReportAndLeavesTheOutputFile) {
    const FailureCase& c = GetParam();
    qmtest::TempDir dir("v2a");
    const std::string input = fixture(c.input);
    // The application creates the output empty before it converts.
    const fs::path output = dir.path() / "out.mp3";
    qmtest::write_file(output, "");
    const media_settings_ptr settings = media_settings::create();
    for (const auto& parameter : c.parameters)
        settings->set_param(parameter.first, parameter.second);

    LogCapture log;
    const std::vector<Report> reports = convert_and_wait(input, output.string(), settings, c.allow_copy);

    expect_single_end(reports, c.end);
    EXPECT_TRUE(fs::exists(output));
    EXPECT_EQ(log.containing(converting_line(input, output.string())).size(), 1u);
    const std::vector<std::string> failures = log.containing("Cannot convert " + context_of(input, output.string()));
    EXPECT_EQ(failures.size(), c.end == video_to_audio::Failed ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, VideoToAudioFailure,
    testing::Values(
        FailureCase{"missing", "no_such_file.mp4", {{"preset", "mp3"}}, true, video_to_audio::Failed},
        FailureCase{"random", "random.mp4", {{"preset", "mp3"}}, true, video_to_audio::Failed},
        FailureCase{"empty", "empty.mp4", {{"preset", "mp3"}}, true, video_to_audio::Failed},
        FailureCase{"truncated", "truncated.mp4", {{"preset", "mp3"}}, true, video_to_audio::Failed},
        FailureCase{"video_only", "video_only.mp4", {{"preset", "mp3"}}, true, video_to_audio::Failed},
        FailureCase{"text", "not_media.txt", {{"preset", "mp3"}}, true, video_to_audio::Failed},
        // The index is whole and the data stops early: what there is gets converted.
        FailureCase{"truncated_data", "truncated_faststart.mp4", {{"preset", "mp3"}}, true, video_to_audio::Finished},
        FailureCase{"no_preset", "tone.mp3", {}, true, video_to_audio::Failed},
        FailureCase{"cover_yes", "tone.mp3", {{"preset", "mp3"}, {"embed-cover", "yes"}}, false,
                    video_to_audio::Failed},
        // A copy reads no cover parameter.
        FailureCase{"cover_yes_copied", "tone.mp3", {{"preset", "mp3"}, {"embed-cover", "yes"}}, true,
                    video_to_audio::Finished},
        FailureCase{"same_bitrate_yes", "tone.mp3", {{"preset", "mp3"}, {"same-audio-bitrate", "yes"}}, false,
                    video_to_audio::Failed},
        // Read first by the copy rule, then by the encoder.
        FailureCase{"bitrate_text_copy_rule", "tone.mp3", {{"preset", "mp3"}, {"audio-bitrate", "fast"}}, true,
                    video_to_audio::Failed},
        FailureCase{"bitrate_text_encoder", "tone.mp3", {{"preset", "mp3"}, {"audio-bitrate", "fast"}}, false,
                    video_to_audio::Failed}),
    case_name<FailureCase>);

// --- An output name swapped for a link ---------------------------------------------

struct LinkCase {
    const char* name;
    bool hard;        // else symbolic
    bool allow_copy;  // the copy and the transcode open the output each their own way
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class VideoToAudioOutputLink : public testing::TestWithParam<LinkCase> {};

// Another user who may write to the output folder swaps the reserved name for a
// link to one of this user's files: the job fails and that file stays whole.
TEST_P(VideoToAudioOutputLink, IsNeverWrittenThrough) {
    const LinkCase& c = GetParam();
    qmtest::TempDir dir("v2a");
    const fs::path own = dir.path() / "own.txt";
    qmtest::write_file(own, "precious");
    const fs::path output = dir.path() / "out.mp3";
    if (c.hard)
        fs::create_hard_link(own, output);
    else
        fs::create_symlink(own, output);

    expect_single_end(convert_and_wait(fixture("tone.mp3"), output.string(), settings_of({{"preset", "mp3"}}),
                                       c.allow_copy),
                      video_to_audio::Failed);
    EXPECT_EQ(qmtest::read_file(own), "precious");
}

INSTANTIATE_TEST_SUITE_P(Kinds, VideoToAudioOutputLink,
                         testing::Values(LinkCase{"symbolic_copy", false, true},
                                         LinkCase{"symbolic_transcode", false, false},
                                         LinkCase{"hard_copy", true, true}, LinkCase{"hard_transcode", true, false}),
                         case_name<LinkCase>);

// --- The reserved output replaced by another file ----------------------------------

struct ReservationCase {
    const char* name;
    bool replaced;    // another user renames one of this user's files onto the name
    bool allow_copy;  // the copy and the transcode open the output each their own way
    // The reservation shows another owner, as every file does on a file system
    // that shows all under one (NFS without id mapping, CIFS without uid=).
    bool shown_as_others = false;
};

void PrintTo(const ReservationCase& c, std::ostream* out) { *out << c.name; }

class VideoToAudioReservedOutput : public testing::TestWithParam<ReservationCase> {};

// The caller made the output new and named it by its identity. In a folder
// that others may write to (no sticky bit), a second user renames one of this
// user's files onto the name: that file is of this user and has one name, yet
// the job fails and writes nothing into it. The reservation itself is written,
// whoever it shows as its owner.
TEST_P(VideoToAudioReservedOutput, OnlyTheReservedFileIsWritten) {
    const ReservationCase& c = GetParam();
    const std::string user = qmtest::second_user();
    if ((c.replaced || c.shown_as_others) && user.empty())
        GTEST_SKIP() << "A second local user is made only when the test runs as root.";
    qmtest::TempDir dir("v2a");
    fs::permissions(dir.path(), fs::perms(0777));
    const fs::path own = dir.path() / "own.txt";
    qmtest::write_file(own, "precious");
    const fs::path output = dir.path() / "out.mp3";
    const int reservation = ::open(output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    ASSERT_GE(reservation, 0);
    if (c.shown_as_others) {
        const passwd* other = ::getpwnam(user.c_str());
        ASSERT_NE(other, nullptr);
        ASSERT_EQ(::fchown(reservation, other->pw_uid, other->pw_gid), 0);
    }
    const media_settings_ptr settings =
        settings_of({{"preset", "mp3"}, {reserved_output_key, reserved_output_id(reservation).c_str()}});
    if (c.replaced) {
        ASSERT_TRUE(qmtest::run_as(user, "mv -f " + own.string() + " " + output.string()));
    }

    const std::vector<Report> reports = convert_and_wait(fixture("tone.mp3"), output.string(), settings, c.allow_copy);
    struct stat written;
    ASSERT_EQ(::fstat(reservation, &written), 0);
    ::close(reservation);
    if (c.replaced) {
        expect_single_end(reports, video_to_audio::Failed);
        EXPECT_EQ(qmtest::read_file(output), "precious");
        EXPECT_EQ(written.st_size, 0);
    } else {
        expect_single_end(reports, video_to_audio::Finished);
        EXPECT_GT(written.st_size, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, VideoToAudioReservedOutput,
                         testing::Values(ReservationCase{"kept_copy", false, true},
                                         ReservationCase{"kept_transcode", false, false},
                                         ReservationCase{"replaced_copy", true, true},
                                         ReservationCase{"replaced_transcode", true, false},
                                         ReservationCase{"shown_as_others_copy", false, true, true},
                                         ReservationCase{"shown_as_others_transcode", false, false, true}),
                         case_name<ReservationCase>);

TEST(VideoToAudioFailureWithoutSettings, ANullParameterSetFailsOnce) {
    qmtest::TempDir dir("v2a");
    const std::vector<Report> reports =
        convert_and_wait(fixture("tone.mp3"), (dir.path() / "out.mp3").string(), media_settings_ptr(), true);
    // No preset: nothing to copy into and no encoder to make.
    expect_single_end(reports, video_to_audio::Failed);
}

// --- A callback that throws -----------------------------------------------------

struct ThrowingCase {
    const char* name;
    const char* input;
    bool allow_copy;
};

void PrintTo(const ThrowingCase& c, std::ostream* out) { *out << c.name; }

class VideoToAudioThrowingCallback : public testing::TestWithParam<ThrowingCase> {};

TEST_P(VideoToAudioThrowingCallback, AThrowingFinalReportIsLoggedAndNotRepeated) {
    const ThrowingCase& c = GetParam();
    qmtest::TempDir dir("v2a");
    const std::string input = fixture(c.input);
    const std::string output = (dir.path() / "out.mp3").string();

    LogCapture log;
    Recorder recorder;
    const auto callback = recorder.callback([](State state, double) {
        if (is_final(state))
            throw std::runtime_error("the front end is gone");
    });
    const boost::shared_ptr<Controller> controller =
        video_to_audio::convert(input, output, callback, settings_of({{"preset", "mp3"}}), c.allow_copy, nullptr);
    ASSERT_TRUE(recorder.wait_for_end());
    controller->wait();

    expect_single_end(recorder.reports(), video_to_audio::Finished);
    const std::vector<std::string> lines = log.containing("the front end is gone");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(context_of(input, output)), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Methods, VideoToAudioThrowingCallback,
                         testing::Values(ThrowingCase{"copy", "tone.mp3", true},
                                         ThrowingCase{"transcode", "tone.mp3", false}),
                         case_name<ThrowingCase>);

TEST(VideoToAudioThrowingCallback, AThrowingProgressReportFailsTheJob) {
    qmtest::TempDir dir("v2a");
    const std::string input = fixture("tone.mp3");
    const std::string output = (dir.path() / "out.mp3").string();

    LogCapture log;
    Recorder recorder;
    const auto callback = recorder.callback([](State state, double) {
        if (state == video_to_audio::Progress)
            throw std::runtime_error("progress bar is gone");
    });
    const boost::shared_ptr<Controller> controller =
        video_to_audio::convert(input, output, callback, settings_of({{"preset", "mp3"}}), false, nullptr);
    ASSERT_TRUE(recorder.wait_for_end());
    controller->wait();

    EXPECT_EQ(states_of(recorder.reports()),
              (std::vector<State>{video_to_audio::Progress, video_to_audio::Failed}));
    EXPECT_EQ(log.containing("Cannot convert " + context_of(input, output)).size(), 1u);
}

// --- Pause, resume, cancel --------------------------------------------------------

TEST(VideoToAudioControl, PauseBeforeTheStartComesFirstAndResumeRunsToTheEnd) {
    qmtest::TempDir dir("v2a");
    const std::string input = fixture("h264_aac.mp4");
    const std::string output = (dir.path() / "out.mp3").string();
    HeldPool pool;
    Recorder recorder;
    const boost::shared_ptr<Controller> controller = video_to_audio::convert(
        pool.get(), input, output, recorder.callback(), settings_of({{"preset", "mp3"}}), false, nullptr);
    controller->pause();
    pool.release();

    ASSERT_TRUE(recorder.wait_for(video_to_audio::Paused));
    controller->resume();
    ASSERT_TRUE(recorder.wait_for_end());
    controller->wait();

    const std::vector<Report> reports = recorder.reports();
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(reports[0].state, video_to_audio::Paused);
    EXPECT_EQ(reports[0].value, 0.0);
    EXPECT_EQ(reports[1].state, video_to_audio::Resumed);
    EXPECT_EQ(reports[1].value, 1.0);
    for (size_t i = 2; i + 1 < reports.size(); ++i)
        EXPECT_EQ(reports[i].state, video_to_audio::Progress);
    expect_single_end(reports, video_to_audio::Finished);
}

TEST(VideoToAudioControl, APausedJobReportsNothingUntilResumedThenFinishesTheWholeInput) {
    qmtest::TempDir dir("v2a");
    const std::string input = fixture("h264_aac_10s.mp4");
    const std::string output = (dir.path() / "out.mp3").string();
    HeldPool pool;
    Recorder recorder;
    boost::shared_ptr<Controller> controller;
    // Asked from the job's own thread, the pause lands right after the first chunk.
    const auto callback = recorder.callback([&controller](State state, double value) {
        if (state == video_to_audio::Progress && value < 0.15)
            controller->pause();
    });
    controller = video_to_audio::convert(pool.get(), input, output, callback, settings_of({{"preset", "mp3"}}), false,
                                         nullptr);
    pool.release();

    ASSERT_TRUE(recorder.wait_for(video_to_audio::Paused));
    // The window is the behaviour: a paused job stays silent through about three
    // of its polls. A correct job passes however long the window turns out.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_EQ(states_of(recorder.reports()), (std::vector<State>{video_to_audio::Progress, video_to_audio::Paused}));
    EXPECT_FALSE(controller->wait_for_usec(0)) << "a paused job keeps its worker";
    controller->resume();
    ASSERT_TRUE(recorder.wait_for_end());
    controller->wait();

    const std::vector<Report> reports = recorder.reports();
    EXPECT_EQ(count_of(reports, video_to_audio::Paused), 1u);
    EXPECT_EQ(count_of(reports, video_to_audio::Resumed), 1u);
    EXPECT_EQ(reports[2].state, video_to_audio::Resumed);
    double last = 0.0;
    for (const Report& report : reports)
        if (report.state == video_to_audio::Progress) {
            EXPECT_GE(report.value, last);
            last = report.value;
        }
    EXPECT_NEAR(last, 1.0, 0.01);
    expect_single_end(reports, video_to_audio::Finished);
    const long in = qmtest::conversion::decoded_samples(input);
    EXPECT_NEAR(qmtest::conversion::decoded_samples(output), in, qmtest::conversion::frame_samples("mp3"));
}

TEST(VideoToAudioControl, CancelWhilePausedEndsWithoutResumedAndOpensNothing) {
    qmtest::TempDir dir("v2a");
    const fs::path output = dir.path() / "out.mp3";
    HeldPool pool;
    Recorder recorder;
    const boost::shared_ptr<Controller> controller = video_to_audio::convert(
        pool.get(), fixture("h264_aac.mp4"), output.string(), recorder.callback(), settings_of({{"preset", "mp3"}}),
        false, nullptr);
    controller->pause();
    pool.release();
    ASSERT_TRUE(recorder.wait_for(video_to_audio::Paused));
    controller->cancel();
    ASSERT_TRUE(recorder.wait_for_end());
    controller->wait();

    EXPECT_EQ(states_of(recorder.reports()), (std::vector<State>{video_to_audio::Paused, video_to_audio::Cancelled}));
    expect_single_end(recorder.reports(), video_to_audio::Cancelled);
    EXPECT_FALSE(fs::exists(output));
}

struct CancelCase {
    const char* name;
    const char* input;
    bool allow_copy;  // tone.mp3 with preset mp3 is copied when allowed
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

class VideoToAudioCancelBeforeStart : public testing::TestWithParam<CancelCase> {};

TEST_P(VideoToAudioCancelBeforeStart, ReportsCancelledAndWritesNothing) {
    const CancelCase& c = GetParam();
    qmtest::TempDir dir("v2a");
    const std::string input = fixture(c.input);
    const fs::path created = dir.path() / "created.mp3";
    const fs::path absent = dir.path() / "absent.mp3";
    qmtest::write_file(created, "");

    LogCapture log;
    for (const fs::path& output : {created, absent}) {
        HeldPool pool;
        Recorder recorder;
        const boost::shared_ptr<Controller> controller = video_to_audio::convert(
            pool.get(), input, output.string(), recorder.callback(), settings_of({{"preset", "mp3"}}), c.allow_copy,
            nullptr);
        // Not started yet: returns at once.
        controller->cancel_and_wait();
        pool.release();
        ASSERT_TRUE(recorder.wait_for_end());
        controller->wait();

        EXPECT_EQ(states_of(recorder.reports()), std::vector<State>{video_to_audio::Cancelled});
        expect_single_end(recorder.reports(), video_to_audio::Cancelled);
        // The job still probes and logs its start.
        EXPECT_EQ(log.containing(converting_line(input, output.string())).size(), 1u);
    }
    EXPECT_TRUE(fs::exists(created));
    EXPECT_EQ(fs::file_size(created), 0u);
    EXPECT_FALSE(fs::exists(absent));
}

INSTANTIATE_TEST_SUITE_P(Methods, VideoToAudioCancelBeforeStart,
                         testing::Values(CancelCase{"copy", "tone.mp3", true},
                                         CancelCase{"transcode", "tone.mp3", false}),
                         case_name<CancelCase>);

TEST(VideoToAudioControl, CancelAndWaitReturnsAfterTheFinalReportAndLeavesAPlayablePart) {
    qmtest::TempDir dir("v2a");
    const std::string input = fixture("h264_aac_10s.mp4");
    const std::string output = (dir.path() / "out.mp3").string();
    HeldPool pool;
    Recorder recorder;
    boost::shared_ptr<Controller> controller;
    const auto callback = recorder.callback([&controller](State state, double value) {
        if (state == video_to_audio::Progress && value > 0.25 && value < 0.35)
            controller->pause();
    });
    controller = video_to_audio::convert(pool.get(), input, output, callback, settings_of({{"preset", "mp3"}}), false,
                                         nullptr);
    pool.release();
    // Paused, the job is sure to be working when the wait begins.
    ASSERT_TRUE(recorder.wait_for(video_to_audio::Paused));

    controller->cancel_and_wait();

    const std::vector<Report> reports = recorder.reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().state, video_to_audio::Cancelled);
    EXPECT_EQ(count_of(reports, video_to_audio::Resumed), 0u);
    expect_single_end(reports, video_to_audio::Cancelled);
    // Three chunks were encoded; the file holds them and ends cleanly.
    EXPECT_EQ(qmtest::conversion::decode_errors(output), "");
    const double seconds = qmtest::conversion::decoded_samples(output) / 44100.0;
    EXPECT_GT(seconds, 1.5);
    EXPECT_LT(seconds, 3.5);
}

TEST(VideoToAudioControl, PauseAndResumeDoNothingToACopy) {
    qmtest::TempDir dir("v2a");
    const std::string output = (dir.path() / "out.mp3").string();
    HeldPool pool;
    Recorder recorder;
    const boost::shared_ptr<Controller> controller = video_to_audio::convert(
        pool.get(), fixture("tone.mp3"), output, recorder.callback(), settings_of({{"preset", "mp3"}}), true,
        nullptr);
    controller->pause();
    pool.release();
    ASSERT_TRUE(recorder.wait_for_end());
    controller->wait();

    EXPECT_EQ(states_of(recorder.reports()), std::vector<State>{video_to_audio::Finished});
}

TEST(VideoToAudioControl, EveryReportComesFromOnePoolThreadWhileJobsRunSideBySide) {
    qmtest::TempDir dir("v2a");
    struct Job {
        std::string input;
        bool allow_copy;
        std::string output;
        Recorder recorder;
        boost::shared_ptr<Controller> controller;
    };
    std::vector<std::unique_ptr<Job>> jobs;
    const char* const inputs[] = {"tone.mp3", "h264_aac.mp4", "vp8_vorbis.webm", "tone_96k.flac"};
    for (int i = 0; i < 8; ++i) {
        std::unique_ptr<Job> job(new Job);
        job->input = fixture(inputs[i % 4]);
        job->allow_copy = i % 2 == 0;
        job->output = (dir.path() / ("out" + std::to_string(i) + ".mp3")).string();
        jobs.push_back(std::move(job));
    }
    for (const auto& job : jobs)
        job->controller = video_to_audio::convert(job->input, job->output, job->recorder.callback(),
                                                  settings_of({{"preset", "mp3"}}), job->allow_copy, nullptr);
    for (const auto& job : jobs) {
        ASSERT_TRUE(job->recorder.wait_for_end()) << job->input;
        job->controller->wait();
        const std::vector<Report> reports = job->recorder.reports();
        expect_single_end(reports, video_to_audio::Finished);
        EXPECT_NE(reports.front().thread, std::this_thread::get_id());
        for (const Report& report : reports)
            EXPECT_EQ(report.thread, reports.front().thread) << job->input;
        EXPECT_EQ(qmtest::conversion::decode_errors(job->output), "") << job->input;
    }
}

// --- Covers ----------------------------------------------------------------------

struct ThumbnailCase {
    const char* name;
    const char* make;  // ffmpeg arguments that write the bytes; null: the fixture below as it is
    const char* file;  // a fixture, or the name the bytes are written to
    int width;         // 0: no picture expected
    int height;
};

void PrintTo(const ThumbnailCase& c, std::ostream* out) { *out << c.name; }

class VideoToAudioThumbnail : public testing::TestWithParam<ThumbnailCase> {};

std::vector<unsigned char> bytes_of(const ThumbnailCase& c, const qmtest::TempDir& dir) {
    fs::path path = fixture(c.file);
    if (c.make) {
        path = dir.path() / c.file;
        qmtest::make_media(c.make, path);
    }
    const std::string text = qmtest::read_file(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

TEST_P(VideoToAudioThumbnail, ScalesAnEncodedPictureTo320PixelsWide) {
    const ThumbnailCase& c = GetParam();
    qmtest::TempDir dir("v2a");
    const video_data_ptr picture = video_to_audio::createThumbnail(bytes_of(c, dir));
    if (c.width == 0) {
        EXPECT_FALSE(picture);
        return;
    }
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_width(), c.width);
    EXPECT_EQ(picture->get_height(), c.height);
    EXPECT_EQ(picture->get_pixel_format(), quillmark::media::DT_PIX_FMT_YUVJ420P);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, VideoToAudioThumbnail,
    testing::Values(
        ThumbnailCase{"png", "-f lavfi -i testsrc2=size=640x360 -frames:v 1 -c:v png", "cover.png", 320, 180},
        ThumbnailCase{"jpeg", "-f lavfi -i testsrc2=size=1280x720 -frames:v 1 -pix_fmt yuvj420p -c:v mjpeg -f image2",
                      "cover.jpg", 320, 180},
        ThumbnailCase{"portrait_png", "-f lavfi -i testsrc2=size=480x640 -frames:v 1 -c:v png", "tall.png", 320, 426},
        ThumbnailCase{"text", nullptr, "not_media.txt", 0, 0},
        ThumbnailCase{"nothing", nullptr, "empty.mp4", 0, 0}),
    case_name<ThumbnailCase>);

TEST(VideoToAudioCover, TheCallersPictureBecomesTheCoverOfAnMp3) {
    qmtest::TempDir dir("v2a");
    const fs::path png = dir.path() / "cover.png";
    qmtest::make_media("-f lavfi -i testsrc2=size=1024x576 -frames:v 1 -c:v png", png);
    const std::string text = qmtest::read_file(png);
    const video_data_ptr picture =
        video_to_audio::createThumbnail(std::vector<unsigned char>(text.begin(), text.end()));
    ASSERT_TRUE(picture);
    const fs::path output = dir.path() / "out.mp3";

    // An audio-only input: the cover can come from the picture only.
    const std::vector<Report> reports = convert_and_wait(
        fixture("tone.mp3"), output.string(), settings_of({{"preset", "mp3"}, {"embed-cover", "1"}}), false, picture);

    expect_single_end(reports, video_to_audio::Finished);
    EXPECT_EQ(qmtest::conversion::container_of(output.string()).at("nb_streams"), "2");
    EXPECT_EQ(stream_field(output, 1, "codec_name"), "mjpeg");
    EXPECT_EQ(stream_field(output, 1, "width"), "320");
    EXPECT_EQ(stream_field(output, 1, "height"), "180");
    EXPECT_EQ(stream_field(output, 1, "DISPOSITION:attached_pic"), "1");
    EXPECT_EQ(qmtest::conversion::decode_errors(output.string()), "");
}

// A video too large to decode, or a cover whose chunks would inflate to
// gigabytes, costs the conversion nothing: the sound converts, with the cover
// that can be made.
TEST(VideoToAudioCover, AHostilePictureLeavesTheSoundToConvert) {
    const fs::path folder = qmtest::make_hostile_media();
    struct hostile_cover_case {
        const char* input;
        const char* streams;
    } table[] = {{"screen.mkv", "1"}, {"cover.mp3", "2"}};
    for (const hostile_cover_case& test : table) {
        SCOPED_TRACE(test.input);
        const fs::path output = folder / (std::string(test.input) + ".out.mp3");
        const std::vector<Report> reports =
            convert_and_wait((folder / test.input).string(), output.string(),
                             settings_of({{"preset", "mp3"}, {"bitrate", "96000"}, {"embed-cover", "1"}}), false);
        expect_single_end(reports, video_to_audio::Finished);
        EXPECT_EQ(qmtest::conversion::container_of(output.string()).at("nb_streams"), test.streams);
        EXPECT_EQ(stream_field(output, 0, "codec_name"), "mp3");
    }
    fs::remove_all(folder);
}

// --- Rates for sources that report none -------------------------------------------

TEST(VideoToAudioNormalizeBitrate, ClampsPositiveRatesAndChoosesByCodecOtherwise) {
    using quillmark::media::normalize_bitrate;
    using namespace quillmark::media;
    const struct {
        int bitrate;
        dt_codec_id_t codec;
        int expected;
    } rows[] = {
        {400000, DT_CODEC_ID_MP3, 360000},  {360000, DT_CODEC_ID_AAC, 360000}, {128000, DT_CODEC_ID_FLAC, 128000},
        {0, DT_CODEC_ID_FLAC, 360000},      {-1, DT_CODEC_ID_NELLYMOSER, 360000},
        {-1, DT_CODEC_ID_MP3, 128000},      {0, DT_CODEC_ID_NONE, 128000},
    };
    for (const auto& row : rows)
        EXPECT_EQ(normalize_bitrate(row.bitrate, row.codec), row.expected) << row.bitrate << " " << row.codec;
}

}  // namespace
