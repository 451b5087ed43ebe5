// The destination is reached one real folder at a time: links already there,
// whoever made them, are never followed.

#include <sys/stat.h>

#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "unpack/destination_folder.h"

namespace {

namespace fs = boost::filesystem;
using quillmark::unpack::DestinationFolder;
using quillmark::unpack::OutputFile;
using quillmark::unpack::throughLinkError;

class DestinationFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(sentinel);
        fs::create_directories(dest / "real");
        fs::create_symlink("../sentinel", dest / "out");
        qmtest::write_file(dest / "real/file", "old");
        fs::create_symlink("file", dest / "real/file-link");
    }

    qmtest::TempDir tmp;
    fs::path sentinel = tmp.path() / "sentinel";
    fs::path dest = tmp.path() / "dest";
};

TEST_F(DestinationFolderTest, CreatesNothingThroughLinks)
{
    DestinationFolder folder(dest.string());
    OutputFile file;
    EXPECT_EQ(folder.createFile({"out", "x"}, file), throughLinkError());
    EXPECT_EQ(folder.createFile({"out"}, file), throughLinkError());
    EXPECT_EQ(folder.createFile({"real", "file-link"}, file), throughLinkError());
    EXPECT_EQ(folder.makeFolder({"out", "deeper"}), throughLinkError());
    EXPECT_EQ(folder.makeFolder({"out"}), throughLinkError());
    EXPECT_EQ(folder.makeLink({"out", "l"}, "x"), throughLinkError());
    EXPECT_TRUE(fs::is_empty(sentinel));
    EXPECT_EQ(qmtest::read_file(dest / "real/file"), "old");
}

TEST_F(DestinationFolderTest, WritesFilesFoldersAndLinksBelowIt)
{
    DestinationFolder folder((dest / "new/deeper").string());
    OutputFile file;
    ASSERT_FALSE(folder.createFile({"a", "b", "c.txt"}, file));
    EXPECT_EQ(file.write("bytes", 5), 5u);
    EXPECT_FALSE(file.setMode(06777));
    EXPECT_FALSE(file.close());
    EXPECT_FALSE(folder.makeFolder({"a", "empty"}));
    EXPECT_FALSE(folder.makeLink({"a", "l"}, "b/c.txt"));
    // A link replaces what is at its name; the file it replaced is not written through.
    EXPECT_FALSE(folder.makeLink({"a", "l"}, "empty"));

    const auto root = dest / "new/deeper";
    EXPECT_EQ(qmtest::read_file(root / "a/b/c.txt"), "bytes");
    struct stat info;
    ASSERT_EQ(::stat((root / "a/b/c.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_TRUE(fs::is_directory(root / "a/empty"));
    EXPECT_EQ(fs::read_symlink(root / "a/l").string(), "empty");
}

}  // namespace
