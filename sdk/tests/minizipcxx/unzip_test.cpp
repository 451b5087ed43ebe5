// The zip reader against unzip: archives of zip and of Python's zipfile unpack
// to the same trees (links become files holding their target); hostile entries
// are refused without a byte outside the destination; damage fails once.

#include <sys/stat.h>

#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "minizipcxx/minizipcxx.h"
#include "support/archive_trees.h"
#include "support/test_support.h"

namespace {

namespace fs = boost::filesystem;
using quillmark::minizipcxx::Unzip;

class Recorder : public quillmark::minizipcxx::UnzipDelegate {
public:
    void unzipProgress(double percent) override { record.progress.push_back(percent); }
    bool unzipCheckInterrupt() override { return record.poll(); }
    void unzipErrorMessage(const std::string& text) override { record.messages.push_back(text); }

    qmtest::DelegateRecord record;
};

// Python that writes the fixture tree as zipfile does, folders and links
// included, links as their target text with the link's mode.
const char* const kZipTree = R"(
import os, stat
os.chdir(source)
for folder, dirs, files in os.walk('top'):
    dirs.sort()
    info = zipfile.ZipInfo(folder + '/')
    info.external_attr = (stat.S_IFDIR | 0o755) << 16
    z.writestr(info, b'')
    for name in sorted(files + [d for d in dirs if os.path.islink(os.path.join(folder, d))]):
        path = os.path.join(folder, name)
        mode = os.lstat(path).st_mode
        if stat.S_ISLNK(mode):
            info = zipfile.ZipInfo(path)
            info.external_attr = mode << 16
            z.writestr(info, os.readlink(path), zipfile.ZIP_DEFLATED)
        else:
            z.write(path, path, zipfile.ZIP_DEFLATED)
)";

class UnzipTest : public testing::Test {
protected:
    // Runs `body` with `z`, a zipfile.ZipFile writing `archive`, `source` and
    // `sentinel` (the folder beside the destination) defined; `after` runs on
    // the closed archive's bytes in `data` and writes them back.
    void makeZip(const fs::path& archive, const std::string& body, const std::string& after = "")
    {
        const std::string script = "import sys, zipfile\n"
                                   "source, sentinel = sys.argv[2], sys.argv[3]\n"
                                   "z = zipfile.ZipFile(sys.argv[1], 'w')\n" +
                                   body +
                                   "\nz.close()\n"
                                   "data = bytearray(open(sys.argv[1], 'rb').read())\n" +
                                   after + "\nopen(sys.argv[1], 'wb').write(data)\n";
        qmtest::write_file(tmp.path() / "make_zip.py", script);
        ASSERT_TRUE(qmtest::run_in(tmp.path(), "python3 make_zip.py " + qmtest::shell_quote(archive.string()) +
                                                   " " + qmtest::shell_quote(source.string()) + " " +
                                                   qmtest::shell_quote(sentinel.string())));
    }

    unsigned modeOf(const fs::path& path)
    {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    qmtest::TempDir tmp{"minizipcxx"};
    fs::path source = tmp.path() / "source";
    fs::path dest = tmp.path() / "dest";
    fs::path sentinel = tmp.path() / "sentinel";
};

TEST_F(UnzipTest, UnpacksAsUnzipDoes)
{
    qmtest::make_fixture_tree(source);
    struct Maker {
        const char* name;
        std::string zipCommand;  // empty: Python's zipfile
    };
    const Maker makers[] = {
        {"zip-deflate", "zip -r -y"},
        {"zip-stored", "zip -r -y -0"},
        {"zipfile", ""},
    };
    for (const auto& maker : makers) {
        SCOPED_TRACE(maker.name);
        const auto archive = tmp.path() / (std::string(maker.name) + ".zip");
        const auto expected = tmp.path() / (std::string(maker.name) + "-unzip");
        const auto ours = tmp.path() / (std::string(maker.name) + "-ours");
        if (maker.zipCommand.empty())
            makeZip(archive, kZipTree);
        else
            ASSERT_TRUE(
                qmtest::run_in(source, maker.zipCommand + " " + qmtest::shell_quote(archive.string()) + " top"));
        ASSERT_TRUE(qmtest::run_in(tmp.path(), "unzip -q " + qmtest::shell_quote(archive.string()) + " -d " +
                                                   qmtest::shell_quote(expected.string())));

        Recorder recorder;
        EXPECT_EQ(Unzip::start(recorder, archive.string(), ours.string()), 0);

        const auto tree = qmtest::snapshot(expected, true);
        EXPECT_EQ(qmtest::snapshot(ours), tree);
        EXPECT_TRUE(recorder.record.messages.empty());
        // Progress: the share done before each entry, then 100; no poll after the 100.
        std::vector<double> progress;
        for (std::size_t i = 0; i < tree.size(); ++i)
            progress.push_back(double(i) * 100.0 / double(tree.size()));
        progress.push_back(100.0);
        EXPECT_EQ(recorder.record.progress, progress);
        EXPECT_EQ(recorder.record.polls, int(tree.size()));
    }
}

TEST_F(UnzipTest, StopsWhenTheDelegateAsks)
{
    const auto archive = tmp.path() / "four.zip";
    makeZip(archive, "for name in 'abcd': z.writestr(name, name * 3)");
    struct Case {
        std::size_t interruptAfter;
        int result;
        std::vector<double> progress;
    };
    const Case cases[] = {
        {0, 0, {0, 25, 50, 75, 100}},
        {1, 5, {0}},
        {4, 5, {0, 25, 50, 75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interruptAfter);
        Recorder recorder;
        recorder.record.interrupt_after = c.interruptAfter;
        EXPECT_EQ(Unzip::start(recorder, archive.string(), dest.string()), c.result);
        EXPECT_EQ(recorder.record.progress, c.progress);
        EXPECT_TRUE(recorder.record.messages.empty());
    }
}

TEST_F(UnzipTest, NamesModesAndFolders)
{
    const auto archive = tmp.path() / "names.zip";
    makeZip(archive, R"(
def add(name, data, mode=None):
    info = zipfile.ZipInfo(name)
    if mode is not None:
        info.external_attr = mode << 16
    z.writestr(info, data, zipfile.ZIP_DEFLATED)
add('plain', b'no attributes')
add('run', b'#!/bin/sh', 0o100755)
add('setid', b'x', 0o104775)
add('shared', b'x', 0o100664)
add('\u00e9t\u00e9', b'utf-8 flagged')
add('cafX', b'latin-1 byte')
add('deep/er/file', b'no folder entries')
add('folder\\', b'')
add('./dot/', b'')
)",
           // zipfile gives entries without attributes 0600: clear them as archivers
           // without POSIX modes leave them.
           "import struct\n"
           "data = data.replace(b'cafX', b'caf\\xe9')\n"
           "at = data.find(b'PK\\x01\\x02')\n"
           "while at >= 0:\n"
           "    if data[at + 38:at + 42] == struct.pack('<I', 0o600 << 16): data[at + 38:at + 42] = bytes(4)\n"
           "    at = data.find(b'PK\\x01\\x02', at + 46)\n");
    Recorder recorder;
    ASSERT_EQ(Unzip::start(recorder, archive.string(), dest.string()), 0);
    EXPECT_TRUE(recorder.record.messages.empty());
    struct Case {
        const char* path;
        unsigned mode;  // 0: a folder
    };
    const Case cases[] = {
        {"plain", 0644},  {"run", 0755},         {"setid", 0755},  {"shared", 0644},
        {"\xc3\xa9t\xc3\xa9", 0644}, {"caf\xc3\xa9", 0644}, {"deep/er/file", 0644}, {"folder", 0},
        {"dot", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto path = dest / c.path;
        if (c.mode == 0) {
            EXPECT_TRUE(fs::is_directory(path));
        } else {
            EXPECT_TRUE(fs::is_regular_file(path));
            EXPECT_EQ(modeOf(path), c.mode);
        }
    }
    EXPECT_EQ(qmtest::read_file(dest / "deep/er/file"), "no folder entries");
}

TEST_F(UnzipTest, EmptyMissingAndForeignArchives)
{
    struct Case {
        const char* name;
        std::string body;  // empty: the file holds `bytes` instead
        std::string bytes;
        int result;
    };
    const Case cases[] = {
        {"no entries", "pass", "", 0},
        {"not a zip", "", "plain text, no archive\n", 4},
        {"missing", "", "", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto archive = tmp.path() / "odd.zip";
        fs::remove(archive);
        if (!c.body.empty())
            makeZip(archive, c.body);
        else if (std::string(c.name) != "missing")
            qmtest::write_file(archive, c.bytes);
        Recorder recorder;
        EXPECT_EQ(Unzip::start(recorder, archive.string(), dest.string()), c.result);
        EXPECT_TRUE(recorder.record.progress.empty());
        EXPECT_TRUE(recorder.record.messages.empty());
        EXPECT_EQ(recorder.record.polls, 0);
    }
}

TEST_F(UnzipTest, RefusesHostileEntries)
{
    fs::create_directories(sentinel);
    struct Case {
        const char* name;
        std::string body;
        int result;
        std::string message;  // empty: any text
    };
    const Case cases[] = {
        {"climbing name", "z.writestr('../sentinel/x', 'escaped')", 2, "entry name refused: '../sentinel/x'"},
        {"climbing inside a name", "z.writestr('top/../../sentinel/x', 'escaped')", 2, ""},
        {"absolute name", "z.writestr(sentinel + '/x', 'escaped')", 2, ""},
        {"name of 1,024 bytes", "z.writestr('n' * 1024, 'long')", 2, "entry name of 1024 bytes is too long"},
        {"bomb", "z.writestr('zeros', bytes(64 << 20), zipfile.ZIP_DEFLATED)", 2,
         "archive unpacks to more than 1048576 bytes"},
        {"bzip2", "z.writestr('packed', 'bzip2 ' * 100, zipfile.ZIP_BZIP2)", 2,
         "compression method 12 of 'packed' is not supported"},
        {"through a link already there", "z.writestr('out/x', 'escaped')", 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dest);
        fs::create_directories(dest);
        fs::create_symlink("../sentinel", dest / "out");
        const auto archive = tmp.path() / "hostile.zip";
        makeZip(archive, c.body);
        Recorder recorder;
        EXPECT_EQ(Unzip::start(recorder, archive.string(), dest.string(), 1 << 20), c.result);
        ASSERT_EQ(recorder.record.messages.size(), 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(recorder.record.messages[0], c.message);
        }
        EXPECT_TRUE(fs::is_empty(sentinel));
        EXPECT_FALSE(fs::exists(tmp.path() / "x"));
        EXPECT_EQ(std::distance(fs::directory_iterator(dest), fs::directory_iterator()), 1);
    }
}

TEST_F(UnzipTest, FailsOnceOnDamagedEntries)
{
    // Offsets of the first entry's data, found from its local header.
    const std::string dataAt = "import struct\n"
                               "n, e = struct.unpack('<HH', bytes(data[26:30]))\n"
                               "at = 30 + n + e\n";
    struct Case {
        const char* name;
        std::string body;
        std::string damage;
        int result;
        std::string message;
    };
    const Case cases[] = {
        {"checksum", "z.writestr('stored', 'stored bytes ' * 50)", dataAt + "data[at + 3] ^= 0x20", 2,
         "error -105 with zipfile in unzCloseCurrentFile"},
        {"inflate", "z.writestr('packed', 'packed bytes ' * 50, zipfile.ZIP_DEFLATED)", dataAt + "data[at] = 0xFF",
         2, "error -3 with zipfile in unzReadCurrentFile"},
        {"truncated", "z.writestr('a', 'a' * 1000)", "data = data[:len(data) // 2]", 4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto archive = tmp.path() / "damaged.zip";
        makeZip(archive, c.body, c.damage);
        Recorder recorder;
        EXPECT_EQ(Unzip::start(recorder, archive.string(), dest.string()), c.result);
        if (c.message.empty()) {
            EXPECT_TRUE(recorder.record.messages.empty());
        } else {
            ASSERT_EQ(recorder.record.messages.size(), 1u);
            EXPECT_EQ(recorder.record.messages[0], c.message);
        }
        EXPECT_TRUE(recorder.record.progress.empty());
    }
}

}  // namespace
