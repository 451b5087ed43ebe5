/*
 * Exercises the global log channels dt_log_error, dt_log_warning, dt_log_info and dt_log_trace
 * together with Logging::initialize. Before initialize, records go to standard output. Initialize
 * opens a file named from the UTC time in the given folder and points the error, warning and info
 * channels at it, while trace stays without a stream. Each record is one line with a header of
 * product, tag, local time stamp and thread handle, whether written with dt_log_record,
 * formatted_log or the header and trailer calls. The channels are process-wide, so the first test
 * needs to run before any test calls initialize.
 */
#include "core/dt_log.h"

#include <ctime>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include "core/logging.h"
#include "earlier_logs.h"
#include "support/test_support.h"

namespace fs = boost::filesystem;
using namespace quillmark;
using qmtest::handle_text;
using qmtest::read_file;
using qmtest::set_time_zone;
using qmtest::split_lines;
using qmtest::stamp_between;
using qmtest::TempDir;
using qmtest::Zone;

namespace {

// A channel of its own, so that tests do not depend on where the global ones point.
struct StringChannel {
    std::ostringstream out;
    // The tag given here is the word shown in each record's header.
    dt_log log{out, "error"};
};

}  // namespace

TEST(DtLog, RecordGoesToStandardOutputBeforeInitialize) {
    // A zone five and a half hours east of UTC makes local and UTC stamps differ.
    set_time_zone("XXX-5:30");
    EXPECT_EQ(Logging::logFile(), "");

    std::ostringstream ignored;
    setLogger(ignored);  // accepted, changes nothing

    // Nothing from before this point is captured, so the lines checked below come only from these
    // two records.
    testing::internal::CaptureStdout();
    const time_t before = std::time(nullptr);
    // dt_log_record writes the header, the inserted parts and a newline as one record when the
    // statement ends.
    dt_log_record(dt_log_error) << "[fn] code " << -22;
    // The older convention of callers: header, insertions, trailer, endl.
    dt_log_warning.print_record_header(*dt_log_warning.stream);
    *dt_log_warning.stream << "[fn] two" << '\n' << "lines";
    dt_log_warning.print_record_trailer(*dt_log_warning.stream);
    *dt_log_warning.stream << std::endl;
    const time_t after = std::time(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(ignored.str().empty());
    const auto lines = split_lines(out);
    // Two records make three lines because the second holds an embedded newline; the text after
    // that newline gets no header of its own.
    ASSERT_EQ(lines.size(), 3u) << out;
    // Groups: the channel's tag, a local stamp of 8 and 6 digits, the calling thread's handle in
    // hex, and the message.
    const boost::regex header(R"(\[quillmark\]\[(\w+)\]\[(\d{8}_\d{6})\]\[(0x[0-9a-f]+)\](.*))");
    boost::smatch match;
    ASSERT_TRUE(boost::regex_match(lines[0], match, header)) << lines[0];
    EXPECT_EQ(match[1], "error");
    EXPECT_TRUE(stamp_between(match[2], before, after, "%Y%m%d_%H%M%S", Zone::local)) << match[2];
    EXPECT_EQ(match[3], handle_text());
    EXPECT_EQ(match[4], "[fn] code -22");
    ASSERT_TRUE(boost::regex_match(lines[1], match, header)) << lines[1];
    EXPECT_EQ(match[1], "warning");
    EXPECT_EQ(match[4], "[fn] two");
    EXPECT_EQ(lines[2], "lines");
}

TEST(DtLog, InitializeNamesFileInUtcAndRedirectsThreeChannels) {
    set_time_zone("XXX-5:30");  // the name must not follow the local zone
    TempDir folder("dt_log_test");

    const time_t before = std::time(nullptr);
    Logging::initialize(folder.path().string());
    const time_t after = std::time(nullptr);

    const std::string file = Logging::logFile();
    const std::string prefix = folder.path().string() + "/quillmark_";
    // The name's stamp must fall between the two clock readings taken around initialize, read as
    // UTC.
    EXPECT_TRUE(stamp_between(file, before, after, (prefix + "%Y%m%d_%H-%M-%SUTC.log").c_str(), Zone::utc)) << file;
    ASSERT_TRUE(fs::exists(file));

    testing::internal::CaptureStdout();
    dt_log_record(dt_log_error) << "[fn] e";
    dt_log_record(dt_log_warning) << "[fn] w";
    dt_log_record(dt_log_info) << "[fn] i";
    dt_log_record(dt_log_trace) << "[fn] t";
    formatted_log(dt_log_info, "[fn] %s %d", "f", 7);
    // Once initialize has run, nothing reaches standard output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const auto lines = split_lines(read_file(file));
    // There are four lines because the trace record is dropped: the trace channel has no stream
    // after initialize either.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("[quillmark][error]["), std::string::npos);
    EXPECT_NE(lines[0].find("][fn] e"), std::string::npos);
    EXPECT_NE(lines[1].find("[quillmark][warning]["), std::string::npos);
    EXPECT_NE(lines[2].find("[quillmark][info]["), std::string::npos);
    // formatted_log fills the pattern's arguments in printf style.
    EXPECT_NE(lines[3].find("][fn] f 7"), std::string::npos);
}

TEST(DtLog, SecondInitializeMovesChannelsAndClosesEarlierFile) {
    TempDir first("dt_log_test");
    TempDir second("dt_log_test");
    Logging::initialize(first.path().string());
    const std::string first_file = Logging::logFile();
    dt_log_record(dt_log_error) << "[fn] one";

    // A trailing separator still gets one more.
    Logging::initialize(second.path().string() + "/");
    const std::string second_file = Logging::logFile();
    // The folder and the name are joined with a slash even after a trailing one, giving two in a
    // row.
    EXPECT_NE(second_file.find(second.path().string() + "//quillmark_"), std::string::npos);
    dt_log_record(dt_log_error) << "[fn] two";

    EXPECT_NE(read_file(first_file).find("[fn] one\n"), std::string::npos);
    // After the second initialize nothing more lands in the first file.
    EXPECT_EQ(read_file(first_file).find("[fn] two"), std::string::npos);
    EXPECT_NE(read_file(second_file).find("[fn] two\n"), std::string::npos);
}

// Two starts in one folder: both runs' records are in the file(s) left, and
// every earlier run's log stays.
TEST(DtLog, TwoStartsInOneFolderRemoveNoLog) {
    TempDir folder("dt_log_test");
    // The 25 earlier logs carry the same prefix and suffix as the names initialize makes.
    const qmtest::EarlierLogs earlier(folder.path(), [](int i) {
        return "quillmark_202601" + std::to_string(10 + i) + "_10-00-00UTC.log";
    });
    Logging::initialize(folder.path().string());
    dt_log_record(dt_log_error) << "[fn] first run";
    // Both starts may fall in the same second and pick the same name, so the test only asks that
    // both records appear among the files that are not earlier logs.
    Logging::initialize(folder.path().string());
    dt_log_record(dt_log_error) << "[fn] second run";
    // Flushing makes the buffered record visible to the file reads below.
    dt_log_error.stream->flush();

    EXPECT_TRUE(earlier.untouched());
    const std::string text = earlier.new_text();
    EXPECT_NE(text.find("[fn] first run\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[fn] second run\n"), std::string::npos) << text;
}

// Links and folders at the names of the next seconds' logs (another user's, in
// a folder a team shares): nothing is appended through them; the records go to
// a file of the user's own beside them.
TEST(DtLog, LinksAtTheLogsNameAreNotWrittenThrough) {
    TempDir folder("dt_log_test");
    const fs::path victim = folder.path() / "thesis.txt";
    qmtest::write_file(victim, "kept");
    const std::string pattern = (folder.path() / "quillmark_").string() + "%Y%m%d_%H-%M-%SUTC.log";
    const std::time_t now = std::time(nullptr);
    // Ten seconds from now onward have their names taken, so the names initialize may pick during
    // the test are occupied: odd seconds by a link to victim, even ones by a folder.
    for (std::time_t moment = now; moment < now + 10; ++moment) {
        const std::string name = qmtest::format_time(moment, pattern.c_str(), Zone::utc);
        if (moment % 2)
            fs::create_symlink(victim, name);
        else
            fs::create_directory(name);
    }
    Logging::initialize(folder.path().string());
    dt_log_record(dt_log_error) << "[fn] logged";
    dt_log_error.stream->flush();

    // The linked file keeps its text, so no record went through a link.
    EXPECT_EQ(read_file(victim), "kept");
    const fs::path file = Logging::logFile();
    EXPECT_EQ(file.parent_path(), folder.path());
    // symlink_status looks at the entry itself, so a link to a regular file would fail here.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << file;
    EXPECT_NE(read_file(file).find("[fn] logged\n"), std::string::npos);
}

TEST(DtLog, UncreatableFileIsReportedOnceAndRecordsVanish) {
    TempDir folder("dt_log_test");
    const std::string missing = (folder.path() / "missing").string();

    qmtest::ConsoleCapture console;
    // The folder does not exist, so the log file cannot be created.
    Logging::initialize(missing);
    dt_log_record(dt_log_error) << "[fn] lost";
    formatted_log(dt_log_warning, "lost %d", 2);
    console.finish();
    const std::string out = console.out();
    const std::string err = console.err();

    const std::string file = Logging::logFile();
    // logFile still names the intended file inside the missing folder.
    EXPECT_EQ(file.rfind(missing + "/quillmark_", 0), 0u) << file;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(out, "");
    const auto lines = split_lines(err);
    // There is one error line on standard error giving the path and the system's reason, and the
    // records written after it add nothing.
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_NE(lines[0].find(file), std::string::npos);
    EXPECT_NE(lines[0].find("No such file or directory"), std::string::npos);
}

TEST(DtLog, EmptyChannelsAndNullStreams) {
    // Trace has no stream by default while error has one.
    EXPECT_TRUE(dt_log_trace.empty());
    EXPECT_FALSE(dt_log_error.empty());

    std::ostringstream out;
    dt_log channel(out, "info");
    // reset(nullptr) leaves the channel without a stream, so the header, record and formatted
    // calls below all write nothing.
    channel.reset(nullptr);
    EXPECT_TRUE(channel.empty());
    channel.print_record_header(out);
    dt_log_record(channel) << "dropped";
    formatted_log(channel, "dropped %d", 1);
    EXPECT_EQ(out.str(), "");

    channel.reset(&out);
    EXPECT_FALSE(channel.empty());
    // reset keeps the tag given at construction.
    EXPECT_STREQ(channel.tag, "info");

    // The null streams swallow text without falling into a failed state.
    CustomLogger custom;
    custom << "text" << 12 << std::endl;
    fake_stream << "text" << std::endl;
    wfake_stream << L"text" << std::endl;
    // good() stays true after the writes, endl included.
    EXPECT_TRUE(custom.good());
    EXPECT_TRUE(fake_stream.good());
    EXPECT_TRUE(wfake_stream.good());
}

TEST(DtLog, FormattedLogKeepsWholeTextWithOneNewline) {
    // 1021 characters fit the fixed buffer; from 1022 on the growing one takes over.
    for (const size_t length : {size_t(0), size_t(1020), size_t(1021), size_t(1022), size_t(2047),
                                size_t(2048), size_t(70000)}) {
        SCOPED_TRACE(length);
        StringChannel channel;
        const std::string text(length, 'x');
        // For each length the output must be exactly the header, the whole text and one newline,
        // with no cut at either buffer size; 70000 lies far past both.
        formatted_log(channel.log, "%s", text.c_str());
        const std::string out = channel.out.str();
        boost::smatch header;
        ASSERT_TRUE(boost::regex_search(out, header, boost::regex(R"(^\[quillmark\]\[error\]\[\d{8}_\d{6}\]\[0x[0-9a-f]+\])")));
        EXPECT_EQ(out.substr(header.length(0)), text + "\n");
    }
}

TEST(DtLog, FormattedLogWithEncodingErrorWritesNothing) {
    StringChannel channel;
    // In the "C" locale a non-ASCII wide character cannot be converted.
    formatted_log(channel.log, "%ls", L"\u00e9t\u00e9");
    // A failed conversion drops the whole record, header included.
    EXPECT_EQ(channel.out.str(), "");
    formatted_log(channel.log, "after");
    // The channel keeps working after the failure.
    EXPECT_NE(channel.out.str().find("]after\n"), std::string::npos);
}

TEST(DtLog, RecordsOfConcurrentThreadsStayWhole) {
    StringChannel channel;
    // Six threads write 400 records each to one stream, alternating dt_log_record and
    // formatted_log.
    constexpr int threads = 6;
    constexpr int records = 400;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&channel, t] {
            for (int i = 0; i < records; ++i) {
                if (i % 2)
                    dt_log_record(channel.log) << "[writer] thread " << t << " record " << i << " end";
                else
                    formatted_log(channel.log, "[writer] thread %d record %d end", t, i);
            }
        });
    }
    for (auto& writer : writers)
        writer.join();

    const boost::regex record(
        R"(\[quillmark\]\[error\]\[\d{8}_\d{6}\]\[0x[0-9a-f]+\]\[writer\] thread (\d+) record (\d+) end)");
    std::set<std::pair<int, int>> seen;
    for (const auto& line : split_lines(channel.out.str())) {
        boost::smatch match;
        // A record broken by another thread's text would fail this match.
        ASSERT_TRUE(boost::regex_match(line, match, record)) << line;
        seen.emplace(std::stoi(match[1]), std::stoi(match[2]));
    }
    // 2400 distinct (thread, record) pairs mean no record was lost or merged into another.
    EXPECT_EQ(seen.size(), size_t(threads * records));
}
