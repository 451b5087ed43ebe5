/*
 * Runs the audio remux entry points end to end and checks what each job leaves behind. Jobs run on
 * fixtures, generated media and a FIFO. They run synchronously with convert_audio_sync, on a pool
 * with convert_audio, or through remux_work directly. A Recorder collects each call of the job's
 * state callback with the calling thread, and a LogCapture collects the process log's records.
 * Most tests expect exactly one report per job and compare the output's audio payloads, in order,
 * with the source's. The timing tests call the packet repair helpers in details with hand-built
 * packets, and the last test runs the qm_remux_audio tool as a child process.
 */
#include "media/remux.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/avutil.h>
}

#include "core/controller.h"
#include "core/media_settings.h"
#include "ffmpeg/ff_remux.h"
#include "ffmpeg_oracle.h"
#include "remux_support.h"
#include "support/test_support.h"
#include "support/waiting.h"

namespace fs = boost::filesystem;
namespace remux = quillmark::media::remux;
namespace details = quillmark::media::details;
using quillmark::Controller;
using quillmark::media_settings;
using qmtest::LogCapture;
using qmtest::oracle::audio_payloads;
using qmtest::fixture;
using severity = boost::log::trivial::severity_level;

namespace {

// One call of a job's state callback. It keeps the calling thread so tests can tell a job run on
// the test thread from one run on a pool thread.
struct Report {
    remux::State state;
    double value;
    std::thread::id thread;
};

// Collects the reports of one job, from whichever thread makes them.
class Recorder {
public:
    // The lambda captures this, so the Recorder must outlive every job given the callback. Each
    // call appends under the mutex and wakes any wait_for_end.
    remux::StateCallback callback() {
        return [this](remux::State state, double value) {
            std::lock_guard<std::mutex> lock(mutex_);
            reports_.push_back(Report{state, value, std::this_thread::get_id()});
            changed_.notify_all();
        };
    }

    // Waits for a report that ends the job and returns every report so far.
    std::vector<Report> wait_for_end() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate scans all reports, not just the newest. An end report made before the wait
        // began, or followed by later reports, still ends the wait, and spurious wakeups are
        // filtered out.
        changed_.wait(lock, [this] {
            for (const Report& report : reports_)
                if (report.state == remux::Finished || report.state == remux::Cancelled ||
                    report.state == remux::Failed)
                    return true;
            return false;
        });
        // The copy is taken while the lock is held, so reports that arrive after the return are
        // not in it. The tests recheck reports() after controller->wait() to catch any such
        // report.
        return reports_;
    }

    // A copy made under the mutex, so callers can index it after the lock is released.
    std::vector<Report> reports() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return reports_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Report> reports_;
};

// Settings that hold only output-format, the muxer name the remux writes with.
quillmark::media_settings_ptr output_format(const std::string& name) {
    return media_settings::create("output-format", name);
}

// ASSERT_EQ returns only from this helper, not from the test that calls it. The value is compared
// exactly: 1.0 for Finished and 0.0 for Cancelled or Failed in these tests.
void expect_one_report(const std::vector<Report>& reports, remux::State state, double value,
                       std::thread::id thread) {
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, state);
    EXPECT_EQ(reports[0].value, value);
    EXPECT_EQ(reports[0].thread, thread);
}

// --- The copied stream equals the source's ----------------------------------

struct CopyCase {
    const char* input;
    const char* format;
    double tolerance_seconds;  // how far the durations may differ
};

// Lets gtest label each parameter in its output, e.g. "tone.mp3 -> mp3".
void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.input << " -> " << c.format; }

class RemuxCopy : public testing::TestWithParam<CopyCase> {};

TEST_P(RemuxCopy, CopiesEveryPayloadUnchangedOnTheCallingThread) {
    const CopyCase& c = GetParam();
    qmtest::TempDir dir("remux");
    const std::string input = fixture(c.input);
    const std::string output = (dir.path() / "out").string();

    Recorder recorder;
    // There is no controller here, and the sync call must make its single Finished 1.0 report from
    // this thread before it returns.
    remux::convert_audio_sync(nullptr, input, output, recorder.callback(), output_format(c.format), nullptr);

    expect_one_report(recorder.reports(), remux::Finished, 1.0, std::this_thread::get_id());
    const std::vector<std::string> source = audio_payloads(input);
    // With an empty source, the payload equality below would also pass for an empty output.
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(audio_payloads(output), source);
    EXPECT_NEAR(qmtest::oracle::format_duration(output), qmtest::oracle::format_duration(input), c.tolerance_seconds);
}

INSTANTIATE_TEST_SUITE_P(Containers, RemuxCopy,
                         // One packet; the MP4 edit list that trims the MP3 encoder's delay and padding
                         // has no counterpart in the copied MP3 file, which is a packet or two longer.
                         testing::Values(CopyCase{"tone.mp3", "mp3", 1152.0 / 44100},
                                         CopyCase{"h264_mp3.mp4", "mp3", 2 * 1152.0 / 44100},
                                         CopyCase{"h264_aac.mp4", "ipod", 1024.0 / 44100},
                                         CopyCase{"vp8_vorbis.webm", "ogg", 2048.0 / 48000},
                                         CopyCase{"h264_vorbis.mkv", "ogg", 2048.0 / 48000}));

// --- Jobs ---------------------------------------------------------------------

TEST(RemuxJobs, AsynchronousCopyReportsOnceOnAPoolThread) {
    qmtest::TempDir dir("remux");
    const std::string output = (dir.path() / "out.mp3").string();

    Recorder recorder;
    // The controller is kept so the test can wait for the pool task itself, not just its report,
    // before it reads the output.
    const auto controller =
        remux::convert_audio(fixture("tone.mp3"), output, recorder.callback(), output_format("mp3"), nullptr);
    const std::vector<Report> reports = recorder.wait_for_end();
    controller->wait();

    // This is the count after controller->wait(), so a second report made after wait_for_end
    // returned still fails the test.
    ASSERT_EQ(recorder.reports().size(), 1u);
    EXPECT_EQ(reports[0].state, remux::Finished);
    EXPECT_EQ(reports[0].value, 1.0);
    EXPECT_NE(reports[0].thread, std::this_thread::get_id());
    EXPECT_EQ(audio_payloads(output), audio_payloads(fixture("tone.mp3")));
}

TEST(RemuxJobs, EmptyCallbackStillCopies) {
    qmtest::TempDir dir("remux");
    const std::string output = (dir.path() / "out.mp3").string();
    // The capture must be added before the job starts, or the end line could be logged while no
    // sink takes it.
    LogCapture log;

    remux::convert_audio(fixture("tone.mp3"), output, remux::StateCallback(), output_format("mp3"), nullptr);

    // With nothing to call, the job's end shows in its log line alone (waiting
    // on the token returns at once while the job has not started).
    const auto ended = [&] {
        // Only lines that name this output are checked, so end lines of earlier tests' jobs do not
        // count; 11 is the length of "End remux: ".
        for (const std::string& line : log.containing(output))
            if (line.compare(0, 11, "End remux: ") == 0)
                return true;
        return false;
    };
    // If the end line never shows, the test stops here instead of comparing payloads of an
    // unfinished file.
    ASSERT_TRUE(qmtest::eventually(ended));
    EXPECT_EQ(audio_payloads(output), audio_payloads(fixture("tone.mp3")));
}

TEST(RemuxJobs, CancelledBeforeTheStartOpensNothing) {
    qmtest::TempDir dir("remux");
    const fs::path output = dir.path() / "out.mp3";
    // The controller is cancelled before the job gets it. The sync call must then report Cancelled
    // with 0.0 once and never create the output.
    const auto controller = Controller::createImpl();
    controller->cancel();

    Recorder recorder;
    remux::convert_audio_sync(controller, fixture("tone.mp3"), output.string(), recorder.callback(),
                              output_format("mp3"), nullptr);

    expect_one_report(recorder.reports(), remux::Cancelled, 0.0, std::this_thread::get_id());
    EXPECT_FALSE(fs::exists(output));
}

// The input is a pipe the test feeds, so the job is known to be in the middle
// of its copy when it is cancelled: the pipe still holds more packets than one
// cycle reads after the cancel.
TEST(RemuxJobs, CancelDuringTheCopyReportsCancelledAndKeepsTheFile) {
    // The job closes its end of the pipe while the test still writes.
    signal(SIGPIPE, SIG_IGN);
    qmtest::TempDir dir("remux");
    const fs::path source = dir.path() / "long.mp3";
    qmtest::make_media("-f lavfi -i sine=frequency=440:sample_rate=44100:duration=60 -c:a libmp3lame -b:a 128k",
                       source);
    // The whole file is held in memory so the test can feed it into the FIFO in chunks and choose
    // when to cancel.
    const std::string bytes = qmtest::read_file(source);
    const fs::path pipe = dir.path() / "input.mp3";
    // A FIFO input makes the job's reads wait on the test's writes, which keeps the copy
    // unfinished until the test stops feeding.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const fs::path output = dir.path() / "out.mp3";

    Recorder recorder;
    const auto controller =
        remux::convert_audio(pipe.string(), output.string(), recorder.callback(), output_format("mp3"), nullptr);
    // Opening a FIFO for writing blocks until a reader opens it, so once this returns the job has
    // opened its input.
    const int fd = open(pipe.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // The first loop stops at half the file. For 60 s at 128 kbit/s the file is about 960000
    // bytes, so the loop stops near 480000 bytes, after about 30 chunks of 16384.
    const size_t chunk = 16384;
    size_t written = 0;
    // Feed until the job has its output open, that is, has started copying.
    while (!fs::exists(output) && written < bytes.size() / 2) {
        const ssize_t n = write(fd, bytes.data() + written, chunk);
        ASSERT_GT(n, 0);
        written += static_cast<size_t>(n);
    }
    ASSERT_TRUE(fs::exists(output)) << "the job did not start copying";
    // The cancel comes only after the output exists, that is, while packets are being copied.
    controller->cancel();
    // Feeding continues after the cancel so the job is not left waiting on an empty pipe. Once the
    // job closes its end, write fails (SIGPIPE is ignored) and the loop stops.
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, std::min(chunk, bytes.size() - written));
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    // Closing the write end gives the job end of file if it is still reading.
    close(fd);

    const std::vector<Report> reports = recorder.wait_for_end();
    controller->wait();
    ASSERT_EQ(recorder.reports().size(), 1u);
    EXPECT_EQ(reports[0].state, remux::Cancelled);
    EXPECT_EQ(reports[0].value, 0.0);
    EXPECT_NE(reports[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(fs::exists(output));
}

TEST(RemuxJobs, MissingInputFailsOnceWithTheJobLines) {
    qmtest::TempDir dir("remux");
    const std::string input = (dir.path() / "missing.mp4").string();
    const fs::path output = dir.path() / "out.m4a";
    LogCapture log;

    Recorder recorder;
    remux::convert_audio_sync(nullptr, input, output.string(), recorder.callback(), output_format("ipod"), nullptr);

    expect_one_report(recorder.reports(), remux::Failed, 0.0, std::this_thread::get_id());
    // The outer description names only the audio input. The inner one also has an empty video
    // part, and its lines fall between the outer Start and End.
    const std::string outer = "<audio: " + input + "; output: " + output.string() + "; >";
    const std::string inner = "<video: ; audio: " + input + "; output: " + output.string() + "; >";
    const std::vector<std::string> expected = {
        "Start remux: " + outer,
        "Start remux: " + inner,
        "End remux: " + inner,
        "Cannot remux: " + inner + ". Exception occurred: could't open file",
        "End remux: " + outer,
    };
    // Only the lines that name the input: jobs of earlier tests may still be
    // writing their end lines.
    EXPECT_EQ(log.containing(input), expected);
    // Each error-level line is a "Cannot remux: " line, and each such line is logged at error
    // level.
    EXPECT_EQ(log.starting_with("Cannot remux: "), log.texts(severity::error));
    EXPECT_FALSE(fs::exists(output));
}

// A callback that throws while the end is reported has had its one report.
TEST(RemuxJobs, CallbackThrowingAtTheEndIsNotReportedAgain) {
    qmtest::TempDir dir("remux");
    const std::string output = (dir.path() / "out.mp3").string();
    std::vector<remux::State> states;
    // The callback records the state before it throws, so any second call would show up as a
    // second entry.
    const remux::StateCallback throwing = [&states](remux::State state, double) {
        states.push_back(state);
        throw std::runtime_error("callback broke");
    };

    {
        LogCapture log;
        remux::convert_audio_sync(nullptr, fixture("tone.mp3"), output, throwing, output_format("mp3"), nullptr);
        EXPECT_EQ(states, std::vector<remux::State>{remux::Finished});
        // The callback's exception is logged once as an error that carries its message.
        const std::vector<std::string> failures = log.texts(severity::error);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("Exception occurred: callback broke"), std::string::npos) << failures[0];
    }

    // The pool task's body, here on the test thread.
    states.clear();
    quillmark::media::remux_input_files files;
    files.audio_path = fixture("tone.mp3");
    const auto controller = Controller::createImpl();
    // The callback is called once, with Finished, and the controller ends up stopped even though
    // the callback threw.
    details::remux_work(controller, files, output, throwing, output_format("mp3"));
    EXPECT_EQ(states, std::vector<remux::State>{remux::Finished});
    EXPECT_TRUE(controller->isStopped());
}

// --- Failures that leave an incomplete file -------------------------------------

class RemuxFailures : public testing::Test {
protected:
    // The inputs are made once per suite in a TempDir held by a static pointer, which
    // TearDownTestSuite deletes.
    static void SetUpTestSuite() {
        inputs_ = new qmtest::TempDir("remux-inputs");
        qmtest::make_media("-f lavfi -i sine=frequency=440:sample_rate=44100:duration=60 -c:a libmp3lame -b:a 128k",
                           path("long.mp3"));
        qmtest::make_media("-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -c:a libmp3lame -b:a 128k",
                           path("short.mp3"));
        // NUT resynchronises at its start codes; with none left in a garbled
        // tail, reading ends in AVERROR_INVALIDDATA instead of the end of file.
        qmtest::make_media("-i " + qmtest::quoted(fixture("tone.mp3")) + " -c copy -f nut", path("tone.nut"));
        std::string bytes = qmtest::read_file(path("tone.nut"));
        // Every byte from the midpoint on becomes 0xff; a 10000-byte file, for example, keeps its
        // first 5000 bytes.
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), bytes.end(), '\xff');
        qmtest::write_file(path("garbled_tail.nut"), bytes);
    }
    static void TearDownTestSuite() {
        delete inputs_;
        inputs_ = nullptr;
    }
    static fs::path path(const std::string& name) { return inputs_->path() / name; }

    static qmtest::TempDir* inputs_;
};

qmtest::TempDir* RemuxFailures::inputs_ = nullptr;

TEST_F(RemuxFailures, EachFailureIsLoggedAndReportedOnce) {
    qmtest::TempDir dir("remux");
    // The full-disk cases are added only where /dev/full exists.
    const bool have_dev_full = fs::exists("/dev/full");
    struct Case {
        std::string input;
        std::string output;
        std::string format;
        std::string error_line;  // its beginning
    };
    // Each case fails at a different step: reading the input, finding an audio stream, opening
    // output in a missing folder, and finding the muxer.
    std::vector<Case> cases = {
        {path("garbled_tail.nut").string(), (dir.path() / "read_error.mp3").string(), "mp3",
         "do_remux: read error Invalid data found when processing input"},
        {fixture("video_only.mp4"), (dir.path() / "no_audio.m4a").string(), "ipod",
         "do_remux: can't find audioStream"},
        {fixture("tone.mp3"), (dir.path() / "missing" / "out.mp3").string(), "mp3",
         "do_remux: can't open output file " + (dir.path() / "missing" / "out.mp3").string()},
        {fixture("tone.mp3"), (dir.path() / "out.xyz").string(), "no-such-muxer",
         "do_remux: can't find output format"},
    };
    if (have_dev_full) {
        // A full disk: refused once the write buffer spills, or at the trailer
        // when everything fits into the buffer.
        cases.push_back({path("long.mp3").string(), "/dev/full", "mp3", "do_remux: can't write packet No space left"});
        cases.push_back({path("short.mp3").string(), "/dev/full", "mp3", "do_remux: can't write trailer"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " -> " + c.output);
        LogCapture log;
        Recorder recorder;
        remux::convert_audio_sync(nullptr, c.input, c.output, recorder.callback(), output_format(c.format), nullptr);

        expect_one_report(recorder.reports(), remux::Failed, 0.0, std::this_thread::get_id());
        const std::vector<std::string> errors = log.texts(severity::error);
        // Exactly one error line per failure. Only its beginning is compared, since the rest can
        // carry the library's message.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].compare(0, c.error_line.size(), c.error_line), 0) << errors[0];
    }
}

TEST_F(RemuxFailures, ReadErrorKeepsThePacketsBeforeIt) {
    qmtest::TempDir dir("remux");
    const fs::path output = dir.path() / "out.mp3";
    Recorder recorder;

    remux::convert_audio_sync(nullptr, path("garbled_tail.nut").string(), output.string(), recorder.callback(),
                              output_format("mp3"), nullptr);

    ASSERT_EQ(recorder.reports().size(), 1u);
    EXPECT_EQ(recorder.reports()[0].state, remux::Failed);
    // The output is the caller's to delete.
    ASSERT_TRUE(fs::exists(output));
    // The packets read before the garbled tail were written out.
    EXPECT_GT(fs::file_size(output), 0u);
}

// --- Engine rules --------------------------------------------------------------

TEST(RemuxEngine, NoStreamsFailAtTheHeaderAfterTheFileIsCreated) {
    qmtest::TempDir dir("remux");
    const fs::path output = dir.path() / "out.mp4";
    LogCapture log;
    Recorder recorder;

    // Neither stream is taken, so the job fails when it writes the header. That is its only error,
    // and the output file already exists.
    const auto controller = remux::convert("", fixture("video_only.mp4"), {}, output.string(), output_format("mp4"),
                                           recorder.callback(), true);
    const std::vector<Report> reports = recorder.wait_for_end();
    controller->wait();

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, remux::Failed);
    EXPECT_EQ(log.texts(severity::error), std::vector<std::string>{"do_remux: can't write output file header"});
    EXPECT_TRUE(fs::exists(output));
}

// Two copies of one MPEG-TS file back to back: the second half's times start
// again below the first half's, which no muxer that wants increasing times
// accepts as they are.
TEST(RemuxEngine, AudioTimesThatGoBackAreRaisedAndEveryPacketIsKept) {
    qmtest::TempDir dir("remux");
    const fs::path once = dir.path() / "once.ts";
    qmtest::make_media("-i " + qmtest::quoted(fixture("tone.mp3")) + " -c copy -f mpegts", once);
    const fs::path twice = dir.path() / "twice.ts";
    // Concatenating the file with itself makes the second half's times start over.
    qmtest::write_file(twice, qmtest::read_file(once) + qmtest::read_file(once));
    const std::string output = (dir.path() / "out.mp4").string();
    LogCapture log;
    Recorder recorder;

    remux::convert_audio_sync(nullptr, twice.string(), output, recorder.callback(), output_format("mp4"), nullptr);

    expect_one_report(recorder.reports(), remux::Finished, 1.0, std::this_thread::get_id());
    const std::vector<std::string> source = audio_payloads(twice.string());
    // Twice the fixture's packet count shows that both halves are read.
    EXPECT_EQ(source.size(), 2 * audio_payloads(fixture("tone.mp3")).size());
    EXPECT_EQ(audio_payloads(output), source);
    // The jump back is warned about once, and there are no other warnings.
    const std::vector<std::string> warnings = log.starting_with("do_remux: non-monotonic audio dts");
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(log.texts(severity::warning), warnings);
}

TEST(RemuxEngine, ContainerDefaultsToMp4AndTagsComeFromMetadataSettings) {
    qmtest::TempDir dir("remux");
    // Whether output-format is missing or empty, the container must be MP4.
    for (const bool empty_format : {false, true}) {
        SCOPED_TRACE(empty_format ? "empty output-format" : "no output-format");
        const std::string output = (dir.path() / (empty_format ? "empty.out" : "absent.out")).string();
        const auto settings = media_settings::create();
        if (empty_format)
            settings->set_param("output-format", "");
        settings->set_param("metadata:artist", "Someone");
        // Only keys of the form metadata:<tag> become tags. Text after a second colon is dropped,
        // and "metadatacomment" gives no tag.
        settings->set_param("metadata:title:ignored", "A title");
        settings->set_param("metadatacomment", "not a tag");
        Recorder recorder;

        remux::convert_audio_sync(nullptr, fixture("tone.mp3"), output, recorder.callback(), settings, nullptr);

        ASSERT_EQ(recorder.reports().size(), 1u);
        EXPECT_EQ(recorder.reports()[0].state, remux::Finished);
        const auto format = qmtest::probe_entries("-show_entries format=format_name:format_tags", output);
        ASSERT_EQ(format.size(), 1u);
        EXPECT_EQ(format[0].at("tag:major_brand"), "isom");  // "mp4"; "ipod" writes "M4A "
        EXPECT_EQ(format[0].at("tag:artist"), "Someone");
        EXPECT_EQ(format[0].at("tag:title"), "A title");
        EXPECT_EQ(format[0].count("tag:comment"), 0u);
    }
}

// A name that reads like a URL is still a file in the working folder.
TEST(RemuxEngine, OutputNamesWithAColonAreLocalFiles) {
    qmtest::TempDir dir("remux");
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    // The names are relative, so each must become a file in dir; "pipe:1", for example, must not
    // go to standard output.
    for (const std::string name : {"http:x.mp3", "pipe:1", "a:b.mp3"}) {
        SCOPED_TRACE(name);
        Recorder recorder;
        remux::convert_audio_sync(nullptr, fixture("tone.mp3"), name, recorder.callback(), output_format("mp3"),
                                  nullptr);
        ASSERT_EQ(recorder.reports().size(), 1u);
        EXPECT_EQ(recorder.reports()[0].state, remux::Finished);
        EXPECT_EQ(audio_payloads((dir.path() / name).string()).size(), audio_payloads(fixture("tone.mp3")).size());
    }
    fs::current_path(previous);
}

// --- Timing rules ----------------------------------------------------------------

struct TimingCase {
    // Input packet times, the last written dts and whether any was written, then the expected
    // packet times and last dts.
    const char* name;
    int64_t pts, dts;
    int64_t last;
    bool any;
    bool strictly_increasing;  // video only
    int64_t want_pts, want_dts;
    int64_t want_last;
};

TEST(RemuxTiming, VideoTimesAreRepairedAgainstTheLastWrittenDts) {
    const int64_t unset = AV_NOPTS_VALUE;
    // Example: in "pts below the raised dts", dts 3 is not above last 10 and is raised to 11. pts
    // 5 is then below it and also becomes 11, and last becomes 11. When the muxer allows equal
    // times, dts 10 against last 10 stays 10.
    const TimingCase cases[] = {
        {"first packet before zero", 0, -1024, 0, false, true, 1, 1, 1},
        {"second packet before zero", 1536, -512, 1, true, true, 1536, 2, 2},
        {"pts below the raised dts", 5, 3, 10, true, false, 11, 11, 11},
        {"equal dts kept when the muxer allows it", 20, 10, 10, true, false, 20, 10, 10},
        {"equal dts raised when the muxer wants increasing times", 20, 10, 10, true, true, 20, 11, 11},
        {"first packet at zero stays", 0, 0, 0, false, true, 0, 0, 0},
        {"unset dts stays unset", 7, unset, 10, true, true, 7, unset, 10},
        {"unset pts stays unset", unset, 12, 10, true, true, unset, 12, 12},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        AVPacket packet{};
        packet.pts = c.pts;
        packet.dts = c.dts;
        details::written_dts written;
        written.last = c.last;
        written.any = c.any;
        details::repair_video_timestamps(packet, written, c.strictly_increasing);
        EXPECT_EQ(packet.pts, c.want_pts);
        EXPECT_EQ(packet.dts, c.want_dts);
        EXPECT_EQ(written.last, c.want_last);
    }
}

TEST(RemuxTiming, AudioDtsAlwaysIncreaseAfterTheFirstPacket) {
    const int64_t unset = AV_NOPTS_VALUE;
    struct Case {
        const char* name;
        int64_t pts, dts, last;
        bool any;
        int64_t want_pts, want_dts;
        bool changed;
    };
    // Example: dts 100 after last 5000 becomes 5001, pts follows it, and the call returns true. A
    // pts of 10 below dts 20 becomes 20 but returns false, so the result reports only a raised
    // dts.
    const Case cases[] = {
        {"first packet keeps its priming time", -1024, -1024, 0, false, -1024, -1024, false},
        {"increasing dts unchanged", 2048, 2048, 1024, true, 2048, 2048, false},
        {"equal dts raised", 1024, 1024, 1024, true, 1025, 1025, true},
        {"dts that goes back raised", 100, 100, 5000, true, 5001, 5001, true},
        {"pts below its dts raised", 10, 20, 0, true, 20, 20, false},
        {"unset times stay unset", unset, unset, 5000, true, unset, unset, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AVPacket packet{};
        packet.pts = c.pts;
        packet.dts = c.dts;
        details::written_dts written;
        written.last = c.last;
        written.any = c.any;
        EXPECT_EQ(details::repair_audio_timestamps(packet, written), c.changed);
        EXPECT_EQ(packet.pts, c.want_pts);
        EXPECT_EQ(packet.dts, c.want_dts);
        // last follows the packet's dts when it is set, and stays as it was when the dts is unset.
        if (c.dts != unset)
            EXPECT_EQ(written.last, c.want_dts);
        else
            EXPECT_EQ(written.last, c.last);
    }
}

// --- The tool -------------------------------------------------------------------

TEST(RemuxTools, QmRemuxAudioPrintsEachReportAndExitsByTheEnd) {
    qmtest::TempDir dir("remux");
    struct Case {
        std::string input;
        std::string format;
        int status;
        std::string out;
    };
    // Each output line is a report's state number and value. The successful run prints one
    // Finished line and exits 0; each failing run prints its one line and exits 1.
    const Case cases[] = {
        {fixture("h264_aac.mp4"), "ipod", 0, "1 1\n"},
        {(dir.path() / "missing.mp4").string(), "ipod", 1, "5 0\n"},
        {fixture("tone.mp3"), "no-such-muxer", 1, "5 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " " + c.format);
        const std::string output = (dir.path() / "out.m4a").string();
        const qmtest::command_result result =
            qmtest::run(qmtest::quoted(qmtest::tool("qm_remux_audio")) + " " + qmtest::quoted(c.input) + " " +
                        qmtest::quoted(output) + " --format " + c.format + " 2>/dev/null");
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
    }
}

}  // namespace
