/*
 * Tests the Log writer against captured standard output and its file. Every line starts with a UTC
 * stamp and a parenthesised thread handle, then the level in brackets, an optional bracketed tag
 * and the text. The fixture gives each test a fresh temporary folder. The cases cover the write
 * overloads, appending to an existing file through setLogPath, staying on the console when the
 * file cannot open, and keeping lines whole under concurrent writers.
 */
#include "core/log.h"

#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/format.hpp>
#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace fs = boost::filesystem;
using quillmark::Log;
using quillmark::LogLevel;
using qmtest::handle_text;
using qmtest::read_file;
using qmtest::split_lines;

namespace {

class LogTest : public testing::Test {
protected:
    qmtest::TempDir temp_{"log_test"};
    // Initialised from temp_, which is declared first and so is already constructed; swapping the
    // two members would read an unbuilt TempDir.
    const fs::path folder_ = temp_.path();
};

// The head of a line: the stamp, the thread handle in parentheses.
const boost::regex line_head(R"((\d{8}_\d{2}-\d{2}-\d{2}UTC) \((0x[0-9a-f]+)\) (.*))");

}  // namespace

TEST_F(LogTest, LineGoesToStandardOutputAndFile) {
    qmtest::set_time_zone("XXX-5:30");  // the stamp is UTC whatever the zone
    const fs::path file = folder_ / "not" / "yet" / "log.txt";  // folders are made on the way
    Log log(file.wstring());

    testing::internal::CaptureStdout();
    // The before and after readings bracket the write, so the stamp must lie between them to the
    // second.
    const time_t before = std::time(nullptr);
    log.write(LogLevel(2), "net", "hello");
    const time_t after = std::time(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();

    // Identical bytes in the file and on stdout show that one formatted line goes to both.
    EXPECT_EQ(read_file(file), out);
    boost::smatch match;
    ASSERT_TRUE(boost::regex_match(out, match, line_head)) << out;
    EXPECT_TRUE(qmtest::stamp_between(match[1], before, after, "%Y%m%d_%H-%M-%SUTC", qmtest::Zone::utc)) << match[1];
    EXPECT_EQ(match[2], handle_text());
    EXPECT_EQ(match[3], " [2]  [net] hello\n");
}

TEST_F(LogTest, EveryWriteFormBuildsItsLine) {
    Log log(std::wstring{});
    // Each case pairs one overload with the tail expected after the head: a write without a level
    // gets 4, an empty tag drops the tag part, and embedded newlines pass through with only one
    // newline appended.
    struct Case {
        std::function<void()> write;
        std::string tail;  // after the head
    } cases[] = {
        {[&] { log.write("plain"); }, " [4] plain\n"},
        {[&] { log.write(quillmark::LogLevelError, "leveled"); }, " [1] leveled\n"},
        {[&] { log.write(boost::format("%1%-%2%") % 1 % "a"); }, " [4] 1-a\n"},
        {[&] { log.write(quillmark::LogLevelInfo, boost::format("%1%") % 3.5); }, " [3] 3.5\n"},
        {[&] { log.write(LogLevel(5), "tag", boost::format("x%1%") % 'y'); }, " [5]  [tag] xy\n"},
        {[&] { log.write(LogLevel(0), "", "untagged"); }, " [0] untagged\n"},
        {[&] { log.write(LogLevel(2), "t", "multi\nline"); }, " [2]  [t] multi\nline\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        c.write();
        const std::string out = testing::internal::GetCapturedStdout();
        boost::smatch match;
        ASSERT_TRUE(boost::regex_match(out, match, line_head)) << out;
        EXPECT_EQ(match[3], c.tail);
    }
}

TEST_F(LogTest, SetLogPathAppendsToAnExistingFile) {
    const fs::path file = folder_ / "log.txt";
    std::ofstream(file.string()) << "earlier\n";

    testing::internal::CaptureStdout();
    {
        // createEmpty starts with no file, so the first line reaches only stdout, and the file
        // ends up with just the old line and the second write.
        auto log = Log::createEmpty();
        log->write("console only");
        log->setLogPath(file.wstring());
        log->write("to file");
    }  // the last owner closes the file
    testing::internal::GetCapturedStdout();

    const auto lines = split_lines(read_file(file));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "earlier");
    EXPECT_NE(lines[1].find(" [4] to file"), std::string::npos);
}

TEST_F(LogTest, UnopenablePathLeavesLoggerOnConsole) {
    Log log(folder_.wstring());  // a folder opens in neither mode

    testing::internal::CaptureStdout();
    log.write("still written");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" [4] still written\n"), std::string::npos);
}

TEST_F(LogTest, LinesOfConcurrentWritersNeverInterleave) {
    const fs::path file = folder_ / "log.txt";
    Log log(file.wstring());
    constexpr int threads = 4;
    constexpr int lines_each = 200;

    testing::internal::CaptureStdout();
    std::vector<std::thread> writers;
    // Four threads write 200 lines each through one Log, 800 lines in all.
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&log, t] {
            for (int i = 0; i < lines_each; ++i)
                log.write(LogLevel(3), "w", "thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& writer : writers)
        writer.join();
    const std::string out = testing::internal::GetCapturedStdout();

    // Both sinks must hold exactly 800 lines, and each line must match the whole-line pattern, so
    // no line carries pieces of another write.
    for (const std::string& text : {out, read_file(file)}) {
        const auto lines = split_lines(text);
        ASSERT_EQ(lines.size(), size_t(threads * lines_each));
        for (const auto& line : lines)
            ASSERT_TRUE(boost::regex_match(line, boost::regex(R"(\S+ \(0x[0-9a-f]+\)  \[3\]  \[w\] thread \d line \d+)")))
                << line;
    }
}
