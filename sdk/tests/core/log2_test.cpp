/*
 * Tests Log2, the process-wide log: the file's name and record layout, per-channel levels, the
 * split between standard output and standard error, and line-end handling. It also covers class
 * names in records, shutdown and exit, a file that cannot be created, concurrent writes, and
 * existing files or links at the log's name. Most tests use the Log2Test fixture: start() begins a
 * console capture and calls Log2::init, and stop() shuts the log down before ending the capture,
 * so the file and both streams are complete when compared. parse_records splits each line into its
 * fields, and summaries keeps severity and rest for comparing whole sequences.
 */
#include "core/log2.h"

#include <pthread.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <locale>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/format.hpp>
#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include "core/base_logger.h"
#include "core/log_aux.h"
#include "core/logger.h"
#include "earlier_logs.h"
#include "support/test_support.h"

namespace fs = boost::filesystem;
namespace trivial = boost::log::trivial;
using quillmark::Log2;
using quillmark::logger_t;
using qmtest::format_time;
using qmtest::read_file;
using qmtest::split_lines;
using qmtest::stamp_between;
using qmtest::Zone;

namespace Feedback {
// A channel type for Base::Logger; its name member is the channel text seen in records.
struct FeedbackChannel {
    static constexpr const char* name = "Feedback";
};
// An empty class used for its name only, which records show as MessageCenter.
class MessageCenter {};
}  // namespace Feedback

namespace outer::inner {
// A class template in nested namespaces, to check that template arguments are hidden in the class
// name.
template <class T>
class List {};
}  // namespace outer::inner

namespace {

// Formats a thread handle the way records show it: 0x followed by 16 zero-padded lowercase hex
// digits, so a handle of 255 gives 0x00000000000000ff.
std::string thread_id_text(pthread_t handle) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016jx", static_cast<uintmax_t>(handle));
    return text;
}

// time, offset, thread, severity, then channel, class and message
const boost::regex record_line(
    R"((\d{2}:\d{2}:\d{2})\.\d{6} ([+-]\d{4}) \((0x[0-9a-f]{16})\) \[(\w+)\] (.*))");

// The five groups of record_line, in order.
struct Record {
    std::string time, offset, thread, severity, rest;
};

// Every line must match the layout; a line that does not fails the test and is left out of the
// result.
std::vector<Record> parse_records(const std::string& text) {
    std::vector<Record> records;
    for (const auto& line : split_lines(text)) {
        boost::smatch match;
        EXPECT_TRUE(boost::regex_match(line, match, record_line)) << line;
        if (!match.empty())
            records.push_back({match[1], match[2], match[3], match[4], match[5]});
    }
    return records;
}

// The severity and the rest of each record, for comparing whole sequences.
std::vector<std::string> summaries(const std::string& text) {
    std::vector<std::string> result;
    for (const auto& record : parse_records(text))
        result.push_back(record.severity + " " + record.rest);
    return result;
}

// Streaming this always throws, to see what a logger does when formatting one of its arguments
// fails.
struct ThrowingWriter {};
std::ostream& operator<<(std::ostream&, const ThrowingWriter&) {
    throw std::runtime_error("no text");
}

// Each TEST runs in a process of its own, so each may init the log once.
class Log2Test : public testing::Test {
protected:
    // A test that fails before calling stop still shuts the log down and releases the capture.
    ~Log2Test() override {
        if (console_)
            stop();
    }

    // The capture begins before init, so nothing the log prints at start-up escapes it.
    void start(const fs::path& folder, trivial::severity_level level = trivial::debug) {
        console_.emplace();
        Log2::init(folder.string(), "app", level);
    }
    void start() { start(folder_); }

    // Drains the sinks; the file and both captures are complete afterwards.
    void stop() {
        // Shutdown comes first, so every queued record has reached the console before the capture
        // is finished and read.
        Log2::shutdown();
        console_->finish();
        out_ = console_->out();
        err_ = console_->err();
        // Resetting marks the log as stopped, so the destructor does not stop it a second time.
        console_.reset();
    }

    std::string file_text() const { return read_file(Log2::logFile("app")); }

    void check_layout(const char* zone, const std::string& offset);

    qmtest::TempDir temp_{"log2_test"};
    const fs::path folder_ = temp_.path();
    std::string out_;
    std::string err_;
    std::optional<qmtest::ConsoleCapture> console_;
};

void Log2Test::check_layout(const char* zone, const std::string& offset) {
    // The zone must be set before init, since both the file name and the records carry the local
    // offset.
    qmtest::set_time_zone(zone);

    // init is bracketed by two clock reads, so the time in the file name must fall between them.
    const time_t before = std::time(nullptr);
    start();
    const time_t started = std::time(nullptr);

    const std::string file = Log2::logFile("app");
    // The name is app, then the local start time as month, day, year and hour, minute, second,
    // then the zone offset.
    const std::string pattern = (folder_ / "app").string() + "_%m_%d_%Y__%H_%M_%S" + offset + ".log";
    EXPECT_TRUE(stamp_between(file, before, started, pattern.c_str(), Zone::local)) << file;
    // A name other than the one given to init has no file.
    EXPECT_EQ(Log2::logFile("other"), "");

    int owner = 0;
    std::ostringstream owner_text;
    // The owner's address as a stream prints a pointer, which the http logger appends to its class
    // name.
    owner_text << static_cast<const void*>(&owner);

    // Six records, each through a different way in: plain text, an explicit channel, a logger with
    // a class, a logger with an owner, write with a format, and one from another thread.
    Log2::write_impl(trivial::info, std::string("plain text"));
    Log2::write_impl(trivial::info, "CrashDump", boost::format("%1% crash") % 2);
    logger_t<false> message_center("Feedback", std::string("MessageCenter"));
    message_center.write(trivial::info, "count ", 3, ' ', std::string("x"));
    logger_t<false> http("http", "HttpOpen", &owner);
    http.write(trivial::info, "open");
    Log2::write(boost::format("via %1%") % "write");
    pthread_t other = 0;
    std::thread([&other] {
        // The writer's handle is kept to check the last record's thread field.
        other = pthread_self();
        Log2::write_impl(trivial::info, std::string("from another thread"));
    }).join();
    const std::string time_before = format_time(before, "%H:%M:%S", Zone::local);
    // std::time() reads the coarse clock, which can trail the records' stamps by a tick.
    const std::string time_after = format_time(std::time(nullptr) + 1, "%H:%M:%S", Zone::local);
    stop();

    const std::vector<std::string> rests = {
        "plain text",
        "[CrashDump] 2 crash",
        "[Feedback] [MessageCenter] count 3 x",
        "[http] [HttpOpen_" + owner_text.str() + "] open",
        "via write",
        "from another thread",
    };
    const auto records = parse_records(file_text());
    ASSERT_EQ(records.size(), rests.size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].rest, rests[i]);
        EXPECT_EQ(records[i].severity, "info");
        EXPECT_EQ(records[i].offset, offset);
        // Every record but the last comes from this thread; the last comes from the thread started
        // above.
        EXPECT_EQ(records[i].thread, thread_id_text(i + 1 < records.size() ? pthread_self() : other));
        if (time_before <= time_after) {  // not across midnight
            EXPECT_LE(time_before, records[i].time);
            EXPECT_LE(records[i].time, time_after);
        }
    }
    // Info goes to standard output too, in the same layout.
    EXPECT_EQ(out_, file_text());
    // Info records never reach standard error.
    EXPECT_EQ(err_, "");
}

}  // namespace

TEST_F(Log2Test, FileNameAndRecordLayoutInUtc) {
    check_layout("UTC0", "+0000");
}

TEST_F(Log2Test, FileNameAndRecordLayoutEastOfUtc) {
    // In a POSIX TZ string the offset is positive to the west, so -5:30 means five and a half
    // hours east, printed as +0530.
    check_layout("XXX-5:30", "+0530");
}

TEST_F(Log2Test, ChannelLevelsOverrideTheDefault) {
    Log2::setChannelFilterLevel("Early", trivial::error);  // allowed before init
    start();
    // Both loggers start at debug, the default level start() gives.
    logger_t<false> feedback("Feedback", "MessageCenter");
    logger_t<true> gui("app_Gui");

    // Trace is below debug, so this is dropped until the channel's own level changes.
    feedback.write(trivial::trace, "dropped: below default");
    feedback.write(trivial::debug, "feedback debug");
    Log2::setChannelFilterLevel("Feedback", trivial::trace);
    feedback.write(trivial::trace, "feedback trace");
    // Another channel keeps the default, so its trace is still dropped.
    gui.write(trivial::trace, "dropped: other channel");
    Log2::write_impl(trivial::trace, std::string("dropped: no channel"));
    Log2::setChannelFilterLevel("CrashDump", trivial::error);
    // CrashDump now needs error, so a warning is filtered while the error below passes.
    Log2::write_impl(trivial::warning, "CrashDump", std::string("dropped: channel level"));
    Log2::write_impl(trivial::error, std::string("CrashDump"), std::string("crash error"));
    Log2::write_impl(trivial::warning, std::string("no channel warning"));
    // The level set for Early before init still holds after it.
    Log2::write(trivial::warning, "Early", boost::format("dropped: early level"));
    Log2::write(trivial::error, "Early", boost::format("early error"));
    stop();

    const std::vector<std::string> expected = {
        "debug [Feedback] [MessageCenter] feedback debug",
        "trace [Feedback] [MessageCenter] feedback trace",
        "error [CrashDump] crash error",
        "warning no channel warning",
        "error [Early] early error",
    };
    EXPECT_EQ(summaries(file_text()), expected);
}

TEST_F(Log2Test, SeverityChoosesTheConsoleStream) {
    start(folder_, trivial::trace);
    for (const auto level : {trivial::trace, trivial::debug, trivial::info, trivial::warning, trivial::error,
                             trivial::fatal})
        Log2::write(level, boost::format("%1%") % static_cast<int>(level));
    stop();

    EXPECT_EQ(summaries(file_text()), (std::vector<std::string>{"trace 0", "debug 1", "info 2", "warning 3",
                                                                "error 4", "fatal 5"}));
    // The console copy of trace, debug and info goes to standard output, and warning and above go
    // to standard error; the file gets all six.
    EXPECT_EQ(summaries(out_), (std::vector<std::string>{"trace 0", "debug 1", "info 2"}));
    EXPECT_EQ(summaries(err_), (std::vector<std::string>{"warning 3", "error 4", "fatal 5"}));
}

TEST_F(Log2Test, MessageLineEndsAreNormalised) {
    start();
    Log2::write_impl(trivial::info, std::string("a\r\nb"));
    Log2::write_impl(trivial::info, std::string("c\n"));
    Log2::write_impl(trivial::info, std::string("x\r\n\r\ny\rz"));
    stop();

    const boost::regex head(R"(\d{2}:\d{2}:\d{2}\.\d{6} [+-]\d{4} \(0x[0-9a-f]{16}\) \[info\] )");
    // Each record head becomes a bar to show where records begin. CR LF becomes LF, and one
    // trailing newline is dropped rather than adding an empty line. Inner blank lines stay, and a
    // lone CR is kept as it is.
    EXPECT_EQ(boost::regex_replace(file_text(), head, "|"), "|a\nb\n|c\n|x\n\ny\rz\n");
}

TEST_F(Log2Test, BaseLoggerTakesChannelAndShortClassName) {
    start();
    // The channel comes from FeedbackChannel::name and the class from the type's name with its
    // namespaces removed; template arguments show as <...>.
    Base::Logger<Feedback::FeedbackChannel, Feedback::MessageCenter, false, false> center{std::false_type()};
    Base::Logger<Feedback::FeedbackChannel, outer::inner::List<Feedback::MessageCenter>, false, true> list{
        std::false_type()};
    center.write(trivial::info, "hi");
    list.write(trivial::info, "there");
    stop();

    EXPECT_EQ(summaries(file_text()), (std::vector<std::string>{"info [Feedback] [MessageCenter] hi",
                                                                "info [Feedback] [List<...>] there"}));
}

TEST_F(Log2Test, ThrowingArgumentDiscardsRecordAndReachesCaller) {
    start();
    logger_t<false> logger("Feedback");
    // The argument's exception reaches the caller, and no part of that record is written.
    EXPECT_THROW(logger.write(trivial::info, "lost ", ThrowingWriter{}), std::runtime_error);
    // The logger keeps working after the throw.
    logger.write(trivial::info, "kept");
    stop();

    EXPECT_EQ(summaries(file_text()), std::vector<std::string>{"info [Feedback] kept"});
}

TEST_F(Log2Test, WritesAfterShutdownDoNothing) {
    start();
    logger_t<true> logger("Feedback", "MessageCenter");
    logger.write(trivial::info, "before");
    stop();

    // A new capture is needed, since stop() ended the fixture's one.
    qmtest::ConsoleCapture console;
    // Logger, plain, channel and format writes after shutdown all leave nothing on the console or
    // in the file.
    logger.write(trivial::error, "after");
    Log2::write_impl(trivial::error, std::string("after"));
    Log2::write_impl(trivial::info, "CrashDump", std::string("after"));
    Log2::write(boost::format("after"));
    console.finish();
    EXPECT_EQ(console.out(), "");
    EXPECT_EQ(console.err(), "");
    EXPECT_EQ(summaries(file_text()), std::vector<std::string>{"info [Feedback] [MessageCenter] before"});
}

// A process that ends without shutdown() still stops the writer threads
// before the logging library's own statics go, and drains what was queued:
// the records of its last moments are those most worth keeping.
TEST(Log2AtExit, RecordsWrittenJustBeforeExitReachTheFile) {
    // The child is forked from this single-threaded process ("fast" style), so
    // it writes into the parent's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    // A folder of its own, so the single file in it after the child exits must be the child's log.
    qmtest::TempDir temp("log2_exit");
    const int count = 5000;
    // The child sends standard output to /dev/null so its 5000 info records stay out of the test
    // output, then exits without calling shutdown.
    EXPECT_EXIT(
        {
            std::freopen("/dev/null", "w", stdout);
            Log2::init(temp.path().string(), "app", trivial::debug);
            for (int i = 0; i < count; ++i)
                Log2::write_impl(trivial::info, "burst " + std::to_string(i));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::vector<fs::path> files(fs::directory_iterator(temp.path()), fs::directory_iterator());
    ASSERT_EQ(files.size(), 1u);
    const std::vector<std::string> lines = split_lines(read_file(files.front().string()));
    // Every record must be there, one line each, with the last one written at the end.
    ASSERT_EQ(lines.size(), std::size_t(count));
    EXPECT_NE(lines.back().find("burst " + std::to_string(count - 1)), std::string::npos) << lines.back();
}

TEST_F(Log2Test, UncreatableFileIsReportedOnceAndConsoleGoesOn) {
    const fs::path missing = folder_ / "missing";
    // The folder is never made, so the log file cannot be opened.
    start(missing);
    const std::string file = Log2::logFile("app");
    Log2::write_impl(trivial::info, std::string("to stdout"));
    Log2::write_impl(trivial::warning, std::string("to stderr"));
    stop();

    // logFile still gives the intended path although no file was created.
    EXPECT_EQ(file.rfind((missing / "app_").string(), 0), 0u) << file;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(summaries(out_), std::vector<std::string>{"info to stdout"});
    const auto lines = split_lines(err_);
    // Standard error holds one report of the failure, naming the file and the system's reason,
    // then the warning record; the info record went to standard output.
    ASSERT_EQ(lines.size(), 2u) << err_;
    EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("No such file or directory"), std::string::npos) << lines[0];
    EXPECT_EQ(summaries(lines[1]), std::vector<std::string>{"warning to stderr"});
}

TEST_F(Log2Test, ConcurrentWritersWhileLevelsChange) {
    // libstdc++ fills the narrow cache of ctype<char> lazily, a benign race that
    // Boost.Format triggers on first use from several threads; fill it first.
    const auto& ctype = std::use_facet<std::ctype<char>>(std::locale());
    for (int c = 0; c < 256; ++c)
        ctype.narrow(static_cast<char>(c), '\0');
    start();
    logger_t<false> shared("Feedback", "MessageCenter");
    // Four threads of 250 records each make 1000 records, all of which must arrive whole.
    constexpr int threads = 4;
    constexpr int records = 250;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&shared, t] {
            for (int i = 0; i < records; ++i) {
                // Odd records go through the shared logger and even ones through write_impl with a
                // Worker channel, so both paths run at once.
                if (i % 2)
                    shared.write(trivial::info, "thread ", t, " record ", i);
                else
                    Log2::write_impl(trivial::info, "Worker", boost::format("thread %1% record %2%") % t % i);
            }
        });
    // Changes the level of a channel no writer uses, 200 times, while the writes run; none of the
    // writers' records may be lost.
    std::thread changer([] {
        for (int i = 0; i < 200; ++i)
            Log2::setChannelFilterLevel("Unrelated", i % 2 ? trivial::trace : trivial::fatal);
    });
    for (auto& writer : writers)
        writer.join();
    changer.join();
    stop();

    const auto records_written = parse_records(file_text());
    EXPECT_EQ(records_written.size(), size_t(threads * records));
    // Either form of channel and class, then the text; a record mixing two writes would not match.
    const boost::regex rest(R"(\[(Feedback\] \[MessageCenter|Worker)\] thread \d record \d+)");
    for (const auto& record : records_written)
        EXPECT_TRUE(boost::regex_match(record.rest, rest)) << record.rest;
}

// A second start within the same second gets the running instance's file
// name; what the first wrote stays and the second's records follow it.
TEST_F(Log2Test, FileOfTheSameNameIsAddedTo) {
    // UTC makes the offset +0000, as the pattern expects.
    qmtest::set_time_zone("UTC");
    const std::string pattern = (folder_ / "app").string() + "_%m_%d_%Y__%H_%M_%S+0000.log";
    const std::time_t now = std::time(nullptr);
    // As the first instance made them: the user's alone.
    for (std::time_t moment = now; moment < now + 10; ++moment) {
        // There is one file for each of the next ten seconds' names, so the name is taken
        // whichever second init falls in.
        const std::string name = format_time(moment, pattern.c_str(), Zone::utc);
        qmtest::write_file(name, "first instance's record\n");
        ::chmod(name.c_str(), 0600);
    }
    start();
    Log2::write(trivial::error, boost::format("second start"));
    stop();
    const std::string text = file_text();
    // The old text comes first and the new record after it, so the file was added to, not
    // replaced.
    EXPECT_EQ(text.rfind("first instance's record\n", 0), 0u) << text;
    EXPECT_NE(text.find("second start"), std::string::npos) << text;
}

// Links at the names of the next seconds' logs (another user's, in a folder a
// team shares): nothing is appended through them; the records go to a file of
// the user's own beside them.
TEST_F(Log2Test, LinksAtTheLogsNameAreNotWrittenThrough) {
    qmtest::set_time_zone("UTC");
    const fs::path victim = folder_ / "thesis.txt";
    qmtest::write_file(victim, "kept");
    const std::string pattern = (folder_ / "app").string() + "_%m_%d_%Y__%H_%M_%S+0000.log";
    const std::time_t now = std::time(nullptr);
    // Ten seconds of names again, each a link to victim.
    for (std::time_t moment = now; moment < now + 10; ++moment)
        fs::create_symlink(victim, format_time(moment, pattern.c_str(), Zone::utc));
    start();
    Log2::write(trivial::error, boost::format("logged"));
    stop();
    // The link target keeps its text, so no record went through a link.
    EXPECT_EQ(read_file(victim), "kept");
    const fs::path file = Log2::logFile("app");
    // The log still lands in the same folder, under an app_ name that is not a link.
    EXPECT_EQ(file.parent_path(), folder_);
    EXPECT_EQ(file.filename().string().rfind("app_", 0), 0u) << file;
    EXPECT_FALSE(fs::is_symlink(file)) << file;
    EXPECT_NE(file_text().find("logged"), std::string::npos);
}

// Two runs of the program, one after the other in one folder: each run's
// records are in the file(s) left, and every earlier run's log stays.
TEST(Log2Runs, TwoRunsInOneFolderRemoveNoLog) {
    qmtest::TempDir temp("log2_test");
    // Earlier logs named in the same pattern, built from the index i; the helper later checks that
    // none of them changed.
    const qmtest::EarlierLogs earlier(temp.path(), [](int i) {
        return "app_01_" + std::to_string(10 + i) + "_2026__10_00_00+0100.log";
    });
    for (const char* run : {"first run", "second run"}) {
        // Each run is a separate child started after the last has ended, so each init runs in a
        // fresh process.
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // Exit code 2 marks a failed redirect, which the parent's status check then reports.
            if (!std::freopen("/dev/null", "w", stdout))
                _exit(2);
            Log2::init(temp.path().string(), "app", trivial::debug);
            Log2::write(trivial::info, boost::format("%1%") % run);
            Log2::shutdown();
            // _exit leaves at once, skipping exit handlers and stream flushing inherited from the
            // parent.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child must have exited normally with code 0.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_TRUE(earlier.untouched());
    // The text of the files that were not there before must hold both runs' records.
    const std::string text = earlier.new_text();
    EXPECT_NE(text.find("first run"), std::string::npos) << text;
    EXPECT_NE(text.find("second run"), std::string::npos) << text;
}

// The last scope of the demangled name is kept, and template arguments, even nested ones, become
// <...>. A name with no scope gives an empty string, with or without arguments.
TEST(LogAux, ClassNameKeepsTheLastScope) {
    const struct {
        const char* demangled;
        const char* expected;
    } cases[] = {
        {"Feedback::MessageCenter", "MessageCenter"},
        {"SoftwareUpdate::Installer", "Installer"},
        {"a::b::List<c::D>", "List<...>"},
        {"a::Map<b::K, std::vector<c::V> >", "Map<...>"},
        {"Plain", ""},
        {"Plain<a::B>", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quillmark::aux::class_name(c.demangled), c.expected) << c.demangled;
}

TEST(LogAux, FormatFallsBackToThePattern) {
    using quillmark::aux::format;
    // Any mismatch between pattern and arguments returns the pattern unchanged instead of
    // throwing.
    EXPECT_EQ(format("%1% of %2%", 3, "four"), "3 of four");
    EXPECT_EQ(format("no placeholders"), "no placeholders");
    EXPECT_EQ(format("%1% and %2%", 1), "%1% and %2%");     // too few
    EXPECT_EQ(format("%1%", 1, 2), "%1%");                  // too many
    EXPECT_EQ(format("%1% broken %", 1), "%1% broken %");   // malformed
}

TEST(LogAux, PrintFeedsArgumentsInOrder) {
    // Arguments fill %1%, %2% and %3% in order, so a, b and 3 give b-a-3.
    boost::format f("%2%-%1%-%3%");
    quillmark::aux::print(f, 'a', std::string("b"), 3);
    EXPECT_EQ(f.str(), "b-a-3");
}
