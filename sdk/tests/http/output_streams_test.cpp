/*
 * Checks the file and string output streams. FileStream opens at construction: position 0 empties
 * or creates the file, making any missing folders; a nonzero position cuts an existing file to
 * that length, and throws invalid_operation when the file is shorter or missing. FileStreamLazy
 * does the same at its first write, and CreateFileStream returns one. StringOutputStream appends
 * to a shared stringstream. failureOf turns a thrown invalid_operation into its message and the
 * file-name and API-function error infos, so that each failure is checked by the call that failed.
 */
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/errinfo_file_name.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "http/file_output_stream.h"
#include "http/file_stream_lazy.h"
#include "http/string_output_stream.h"
#include "media/errors.h"
#include "support/test_support.h"

using quillmark::FileStream;
using quillmark::FileStreamLazy;
using quillmark::OutputStream;
using quillmark::StringOutputStream;
namespace fs = boost::filesystem;

namespace {

// The text is copied, so &text[0] points into a buffer this function owns; the result is the count
// that the stream reports it took.
unsigned long writeText(OutputStream& stream, std::string text) {
    return stream.write(text.size(), &text[0]);
}

// 0, 1, ... 250, 0, 1, ...: every byte tells its position.
std::string numbered(std::size_t size) {
    // For example, numbered(253) ends with bytes 0 and 1, at positions 251 and 252.
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// "(none)" marks error info that the exception lacked; an empty file and call, with "(nothing
// thrown)", mean that the action returned normally.
struct Failure {
    std::string what;
    std::string file;
    std::string call;
};

// What a constructor or write threw, when it threw the media library's invalid_operation.
template <class Action>
Failure failureOf(Action action) {
    // Only invalid_operation is caught; any other exception escapes and fails the test.
    try {
        action();
    } catch (const quillmark::errors::invalid_operation& error) {
        const std::string* file = boost::get_error_info<boost::errinfo_file_name>(error);
        const char* const* call = boost::get_error_info<boost::errinfo_api_function>(error);
        return {error.what(), file ? *file : "(none)", call ? *call : "(none)"};
    }
    return {"(nothing thrown)", "", ""};
}

class OutputStreams : public testing::Test {
protected:
    fs::path at(const std::string& name) const { return folder_.path() / name; }

    // Each test gets its own temporary folder; at() names paths inside it.
    qmtest::TempDir folder_{"output-streams"};
};

TEST_F(OutputStreams, PositionZeroEmptiesAnExistingFile) {
    qmtest::write_file(at("body"), numbered(5000));
    FileStream stream(at("body").string(), 0);
    // The 5000 bytes are gone at construction, before any write.
    EXPECT_EQ(fs::file_size(at("body")), 0u);
    EXPECT_EQ(writeText(stream, "fresh"), 5u);
    stream.close();
    EXPECT_EQ(qmtest::read_file(at("body")), "fresh");
}

TEST_F(OutputStreams, PositionZeroMakesTheMissingFolders) {
    const fs::path path = at("one/two/three/body");
    {
        FileStream stream(path.string(), 0);
        EXPECT_EQ(writeText(stream, "deep"), 4u);
    }
    EXPECT_EQ(qmtest::read_file(path), "deep");
}

struct ResumeCase {
    std::size_t existing;
    std::uint64_t position;
};

void PrintTo(const ResumeCase& resume, std::ostream* out) {
    *out << resume.existing << " bytes from " << resume.position;
}

class OutputStreamsResume : public OutputStreams, public testing::WithParamInterface<ResumeCase> {};

// The file keeps exactly `position` bytes and the writes follow.
TEST_P(OutputStreamsResume, KeepsThePositionAndAppends) {
    const std::string original = numbered(GetParam().existing);
    qmtest::write_file(at("body"), original);
    {
        FileStream stream(at("body").string(), GetParam().position);
        EXPECT_EQ(writeText(stream, "0123456789"), 10u);
    }
    // For {5000, 1000} the file ends up as 1010 bytes, the first 1000 numbered bytes and then the
    // digits; {5000, 5000} keeps the whole file, and {5000, 1} keeps the single byte 0.
    EXPECT_TRUE(qmtest::read_file(at("body")) == original.substr(0, GetParam().position) + "0123456789");
}

INSTANTIATE_TEST_SUITE_P(Table, OutputStreamsResume,
                         testing::Values(ResumeCase{5000, 1000}, ResumeCase{5000, 5000}, ResumeCase{5000, 1}));

// Zero bytes made up past the end would later pass for downloaded data.
TEST_F(OutputStreams, ResumingPastTheEndThrowsAndLeavesTheFile) {
    // One byte past the end, far past it, and any position in an empty file: each throws from
    // resize_file, and the existing bytes stay untouched.
    for (const ResumeCase resume : {ResumeCase{1000, 1001}, ResumeCase{1000, 3000}, ResumeCase{0, 10}}) {
        const std::string original = numbered(resume.existing);
        qmtest::write_file(at("body"), original);
        const Failure failure = failureOf([&] { FileStream stream(at("body").string(), resume.position); });
        EXPECT_EQ(failure.call, "boost::filesystem::resize_file") << resume.position;
        EXPECT_TRUE(qmtest::read_file(at("body")) == original) << resume.position;
    }
}

TEST_F(OutputStreams, ResumingAMissingFileThrowsAndCreatesNothing) {
    const std::string path = at("missing/body").string();
    const Failure failure = failureOf([&] { FileStream stream(path, 100); });
    EXPECT_EQ(failure.what, "invalid operation");
    EXPECT_EQ(failure.call, "boost::filesystem::resize_file");
    EXPECT_EQ(failure.file, path);
    // Unlike position 0, a resume makes no folders.
    EXPECT_FALSE(fs::exists(at("missing")));

    EXPECT_EQ(failureOf([&] { FileStream stream(at("body").string(), 1); }).call, "boost::filesystem::resize_file");
    EXPECT_FALSE(fs::exists(at("body")));
}

TEST_F(OutputStreams, FileThatCannotBeOpenedThrowsNamingDtFopen) {
    qmtest::write_file(at("plain"), "a file, not a folder");
    fs::create_directory(at("folder"));
    // A path under a regular file and a path that is a folder both fail at opening, not at
    // resizing.
    for (const fs::path& path : {at("plain/body"), at("folder")}) {
        const Failure failure = failureOf([&] { FileStream stream(path.string(), 0); });
        EXPECT_EQ(failure.what, "invalid operation");
        EXPECT_EQ(failure.call, "dt_fopen");
        EXPECT_EQ(failure.file, path.string());
    }
}

TEST_F(OutputStreams, NamesOutsideAsciiWork) {
    const fs::path path = at(u8"папка/тело ü 😀.bin");
    {
        FileStream stream(path.string(), 0);
        writeText(stream, "first");
    }
    {
        // Position 2 keeps "fi" from the first write, and the second write follows it.
        FileStream stream(path.string(), 2);
        writeText(stream, "-second");
    }
    EXPECT_EQ(qmtest::read_file(path), "fi-second");
}

TEST_F(OutputStreams, FileStreamTakesNothingOnceClosed) {
    FileStream stream(at("body").string(), 0);
    EXPECT_EQ(writeText(stream, "kept"), 4u);
    stream.flush();
    EXPECT_EQ(qmtest::read_file(at("body")), "kept");
    stream.close();
    // After close a write takes nothing and returns 0, and a second flush or close still does not
    // throw.
    EXPECT_EQ(writeText(stream, "dropped"), 0u);
    stream.flush();
    stream.close();
    EXPECT_EQ(qmtest::read_file(at("body")), "kept");
}

TEST_F(OutputStreams, LazyStreamWithoutWritesLeavesNoFile) {
    {
        FileStreamLazy stream(at("folder/body").string(), 0);
        stream.flush();
        stream.close();
    }
    {
        auto stream = quillmark::http::CreateFileStream(at("other/body").string(), 0);
        ASSERT_TRUE(dynamic_cast<FileStreamLazy*>(stream.get()));
    }
    // Neither the file nor its folder exists until something is written.
    EXPECT_TRUE(fs::is_empty(folder_.path()));
}

TEST_F(OutputStreams, LazyStreamOpensAtTheFirstWrite) {
    qmtest::write_file(at("body"), numbered(5000));
    {
        FileStreamLazy stream(at("body").string(), 1000);
        // Construction leaves the file alone; only the first write cuts it to 1000 bytes and
        // appends.
        EXPECT_EQ(fs::file_size(at("body")), 5000u);
        EXPECT_EQ(writeText(stream, "0123456789"), 10u);
        EXPECT_EQ(fs::file_size(at("body")), 1000u);
        EXPECT_EQ(writeText(stream, "abc"), 3u);
    }
    EXPECT_TRUE(qmtest::read_file(at("body")) == numbered(1000) + "0123456789abc");
}

TEST_F(OutputStreams, LazyStreamThatCannotOpenThrowsFromEveryWrite) {
    qmtest::write_file(at("plain"), "a file, not a folder");
    const std::string path = at("plain/body").string();
    FileStreamLazy stream(path, 0);
    // The same failure comes back on the second attempt, so the lazy stream keeps retrying the
    // open at each write.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Failure failure = failureOf([&] { writeText(stream, "lost"); });
        EXPECT_EQ(failure.call, "dt_fopen");
        EXPECT_EQ(failure.file, path);
    }
    // Nothing was kept from the failures: once the obstacle is gone, the next write opens the file.
    fs::remove(at("plain"));
    EXPECT_EQ(writeText(stream, "found"), 5u);
    stream.close();
    EXPECT_EQ(qmtest::read_file(path), "found");
}

TEST_F(OutputStreams, LazyStreamStaysClosed) {
    FileStreamLazy stream(at("body").string(), 0);
    writeText(stream, "kept");
    stream.close();
    fs::remove(at("body"));
    // A closed lazy stream does not open the file again, so the removed file is not recreated.
    EXPECT_EQ(writeText(stream, "dropped"), 0u);
    stream.flush();
    EXPECT_FALSE(fs::exists(at("body")));
}

TEST_F(OutputStreams, LazyStreamClosesTheFileWhenItGoes) {
    const std::string bytes = numbered(100000);
    {
        auto stream = quillmark::http::CreateFileStream(at("body").string(), 0);
        // All 100000 bytes go in one write; destruction without close still gets them onto disk.
        EXPECT_EQ(writeText(*stream, bytes), bytes.size());
    }
    EXPECT_TRUE(qmtest::read_file(at("body")) == bytes);
}

TEST(StringOutputStream, AppendsEveryByte) {
    auto text = boost::make_shared<std::stringstream>();
    // Two streams share one stringstream, so their writes land in call order.
    StringOutputStream first(text);
    StringOutputStream second(text);
    const std::string bytes("with\0nul", 8);
    EXPECT_EQ(writeText(first, bytes), 8u);
    EXPECT_EQ(writeText(second, " and more"), 9u);
    first.flush();
    first.close();
    // Unlike FileStream, a closed StringOutputStream still takes writes.
    EXPECT_EQ(writeText(first, "!"), 1u);
    EXPECT_EQ(text->str(), bytes + " and more!");
}

TEST(StringOutputStream, EmptyWriteTakesNothing) {
    auto text = boost::make_shared<std::stringstream>();
    StringOutputStream stream(text);
    writeText(stream, "before");
    char unused = 'x';
    // A size of 0 returns 0 and appends nothing.
    EXPECT_EQ(stream.write(0, &unused), 0u);
    EXPECT_EQ(text->str(), "before");
}

TEST(StringOutputStream, WithoutStringStreamTakesAndDropsEverything) {
    StringOutputStream stream{boost::shared_ptr<std::stringstream>()};
    // With no stringstream, write still reports all 7 bytes as taken, and flush and close do not
    // throw.
    EXPECT_EQ(writeText(stream, "dropped"), 7u);
    stream.flush();
    stream.close();
}

}  // namespace
