/*
 * Checks the FILE helpers. dt_fopen opens narrow or wide paths, makes any missing parent folders,
 * and returns a shared owner that closes the file when its last copy goes. readWholeFile reads
 * from the current position to the end, and writeFile reports whether the write succeeded. Tests
 * write files with make_file in the fixture's temporary folder and read them back with file_bytes,
 * so results are compared byte for byte. A folder that cannot be made is checked through the one
 * log record it leaves.
 */
#include "core/file.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include "core/log2.h"
#include "support/test_support.h"

namespace fs = boost::filesystem;
using namespace quillmark;

namespace {

class FileTest : public testing::Test {
protected:
    // The temporary stream writes the bytes in binary mode and closes at the end of the statement,
    // so the file is complete before the path is returned.
    fs::path make_file(const std::string& name, const std::vector<unsigned char>& bytes) const {
        const fs::path path = folder_ / name;
        std::ofstream(path.string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::vector<unsigned char> file_bytes(const fs::path& path) const {
        const std::string bytes = qmtest::read_file(path);
        return std::vector<unsigned char>(bytes.begin(), bytes.end());
    }

    // temp_ must be declared before folder_, since members initialise in declaration order and
    // folder_ reads temp_'s path.
    qmtest::TempDir temp_{"file_test"};
    const fs::path folder_ = temp_.path();
};

// Each byte is i*7 plus i/251, wrapped to 0..255: i = 40 gives 280 - 256 = 24, and i = 251 gives
// 1757 + 1 = 1758, which wraps to 222. The i/251 term keeps the data from repeating every 256
// bytes.
std::vector<unsigned char> pattern_bytes(size_t count) {
    std::vector<unsigned char> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
    return bytes;
}

}  // namespace

TEST_F(FileTest, OpenCreatesTheMissingFolderChain) {
    const fs::path path = folder_ / "a" / "b" / "c" / "out.bin";
    {
        // None of a, b and c exist yet, so the open has to create all three first.
        auto file = dt_fopen(path.string(), "wb");
        ASSERT_TRUE(file);
        EXPECT_TRUE(writeFile(pattern_bytes(10), file.get()));
    }  // the last owner closes the file
    // The bytes are read only after the block, once the close has flushed them.
    EXPECT_EQ(file_bytes(path), pattern_bytes(10));

    // Wide forms: the same file under a non-ASCII folder name.
    const std::wstring wide_path = (folder_.wstring() + L"/\u00e9t\u00e9/w.bin");
    EXPECT_TRUE(dt_fopen(wide_path, L"wb"));
    // The narrow path spells the same folder name in UTF-8 bytes, so this checks the name the wide
    // call put on disk.
    EXPECT_TRUE(fs::exists(folder_ / "\xc3\xa9t\xc3\xa9" / "w.bin"));
    // A wide path with a narrow mode string is accepted as well.
    EXPECT_TRUE(dt_fopen(wide_path, "rb"));
}

// Each TEST runs in a process of its own, so this one may own the process log.
TEST_F(FileTest, OnlyFolderFailuresAreLogged) {
    const fs::path log_folder = folder_ / "log";
    fs::create_directories(log_folder);
    qmtest::ConsoleCapture console;
    Log2::init(log_folder.string(), "app", boost::log::trivial::debug);

    // The folder exists, the file does not: a holder of a null FILE, no record.
    const auto missing = dt_fopen((folder_ / "missing.bin").string(), "rb");
    // A missing file in an existing folder gives one owner holding a null pointer, which tests
    // false.
    EXPECT_EQ(missing.use_count(), 1);
    EXPECT_FALSE(missing);

    // The parent "folder" is a plain file, so no folder can be made.
    const fs::path blocker = make_file("plain", {1});
    const std::string blocked = (blocker / "sub" / "x.bin").string();
    const auto none = dt_fopen(blocked, "wb");
    // When the parent cannot be made, the result is an empty owner with no count, which tells this
    // case apart from the one above.
    EXPECT_EQ(none.use_count(), 0);

    // Shutdown drains the log before the capture ends, so err and the file are complete when
    // compared.
    Log2::shutdown();
    console.finish();
    EXPECT_EQ(console.out(), "");
    const std::string err = console.err();
    EXPECT_EQ(qmtest::read_file(Log2::logFile("app")), err);
    // The reason is the file system's own text.
    const boost::regex record(R"(.* \[warning\] Cannot create directories: (.*)\. Error: .+\n)");
    boost::smatch match;
    ASSERT_TRUE(boost::regex_match(err, match, record)) << err;
    EXPECT_EQ(match[1], blocked);
    // A newline only at the end means the missing-file open above left no record.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one record only: " << err;
}

TEST_F(FileTest, ReadWholeFileReadsFromThePositionToTheEnd) {
    const auto bytes = pattern_bytes(40000);  // more than two reads
    const fs::path path = make_file("data.bin", bytes);
    const fs::path empty = make_file("empty.bin", {});

    auto file = dt_fopen(path.string(), "rb");
    EXPECT_EQ(readWholeFile(file.get()), bytes);
    // The first read left the position at the end, so nothing remains.
    EXPECT_TRUE(readWholeFile(file.get()).empty());  // already at its end

    // From byte 39000 only the last 1000 bytes remain.
    std::fseek(file.get(), 39000, SEEK_SET);
    EXPECT_EQ(readWholeFile(file.get()), std::vector<unsigned char>(bytes.begin() + 39000, bytes.end()));

    // An empty file and a null FILE both give an empty vector rather than an error.
    EXPECT_TRUE(readWholeFile(dt_fopen(empty.string(), "rb").get()).empty());
    EXPECT_TRUE(readWholeFile(nullptr).empty());
}

TEST_F(FileTest, ReadWholeFileStopsAtReadError) {
    const fs::path path = make_file("data.bin", pattern_bytes(100));
    // Append mode opens for writing only, so the read fails and gives nothing although the file
    // holds 100 bytes.
    auto write_only = dt_fopen(path.string(), "ab");
    EXPECT_TRUE(readWholeFile(write_only.get()).empty());
}

TEST_F(FileTest, WriteFileResults) {
    const fs::path path = folder_ / "out.bin";
    {
        auto file = dt_fopen(path.string(), "wb");
        EXPECT_TRUE(writeFile({}, file.get()));  // nothing to write is no failure
        EXPECT_TRUE(writeFile(pattern_bytes(20000), file.get()));
        EXPECT_TRUE(writeFile({}, file.get()));
    }
    // The empty writes around the large one add nothing to the file.
    EXPECT_EQ(file_bytes(path), pattern_bytes(20000));

    // A null FILE fails even with nothing to write, unlike the open file above.
    EXPECT_FALSE(writeFile({}, nullptr));
    EXPECT_FALSE(writeFile(pattern_bytes(3), nullptr));

    auto read_only = dt_fopen(path.string(), "rb");
    // Writing to a file opened only for reading fails.
    EXPECT_FALSE(writeFile(pattern_bytes(3), read_only.get()));
}
