// The 7z reader against `7zz x`: every method 7zz offers for a bundle, solid or
// not, with links; hostile entries refused without a byte outside the destination;
// damaged archives failing with one message.

#include <archive.h>
#include <archive_entry.h>

#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "lzmacxx/lzmacxx.h"
#include "support/archive_trees.h"
#include "support/test_support.h"

namespace {

namespace fs = boost::filesystem;
using quillmark::lzmacxx::Decoder;

// Forwards each delegate callback into a `DelegateRecord`, so tests can compare the progress
// values, messages and interrupt polls afterwards.
class Recorder : public quillmark::lzmacxx::DecodeDelegate {
public:
    void decodeProgress(double percent) override { record.progress.push_back(percent); }
    bool decodeCheckInterrupt() override { return record.poll(); }
    void decodeErrorMessage(const std::string& text) override { record.messages.push_back(text); }

    qmtest::DelegateRecord record;
};

struct Entry {
    std::string name;
    // Any other letter is treated as a file.
    char type;         // 'f' file, 'd' folder, 'l' link
    std::string data;  // a file's bytes or a link's target
};

// Writes entries 7zz would not write (climbing or absolute names, links out).
void write7z(const fs::path& path, const std::vector<Entry>& entries)
{
    // Uses libarchive's 7z writer, which writes names and link targets as given, so hostile
    // archives can be built on purpose.
    archive* out = archive_write_new();
    ASSERT_EQ(archive_write_set_format_7zip(out), ARCHIVE_OK);
    ASSERT_EQ(archive_write_open_filename(out, path.c_str()), ARCHIVE_OK);
    for (const auto& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        // Folders get 0755; links get 0777 and their target; files get 0644 and their size, which
        // must be set before the header so the data that follows fits it.
        if (e.type == 'd') {
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
        } else if (e.type == 'l') {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_set_symlink(entry, e.data.c_str());
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
        }
        EXPECT_EQ(archive_write_header(out, entry), ARCHIVE_OK) << e.name;
        // Only files carry data; folders and links are header-only.
        if (e.type == 'f')
            archive_write_data(out, e.data.data(), e.data.size());
        archive_entry_free(entry);
    }
    EXPECT_EQ(archive_write_close(out), ARCHIVE_OK);
    archive_write_free(out);
}

// Each test gets a fresh temporary folder. `dest` does not exist until the decoder creates it, and
// `sentinel` is a sibling folder outside it, which hostile entries aim at.
class DecoderTest : public testing::Test {
protected:
    qmtest::TempDir tmp{"lzmacxx"};
    fs::path dest = tmp.path() / "dest";
    fs::path sentinel = tmp.path() / "sentinel";
};

// For every method, 7zz packs the fixture tree and unpacks it as the reference, and then the
// decoder unpacks the same archive. The two trees must match, and the run must report no message.
TEST_F(DecoderTest, UnpacksWhat7zzPacksAsThe7zzDoes)
{
    struct Method {
        const char* name;
        const char* switches;
    };
    const Method methods[] = {
        {"lzma", "-m0=LZMA -ms=off"},   {"lzma-solid", "-m0=LZMA -ms=on"},
        {"lzma2", "-m0=LZMA2 -ms=on"},  {"lzma2-not-solid", "-m0=LZMA2 -ms=off"},
        {"bcj", "-mf=BCJ"},             {"bcj2", "-mf=BCJ2"},
        {"arm", "-mf=ARM"},             {"ppc", "-mf=PPC"},
        {"sparc", "-mf=SPARC -ms=off"}, {"copy", "-m0=Copy"},
    };
    const auto source = tmp.path() / "source";
    qmtest::make_fixture_tree(source);
    for (const auto& method : methods) {
        SCOPED_TRACE(method.name);
        const auto archive = tmp.path() / (std::string(method.name) + ".7z");
        const auto expected = tmp.path() / (std::string(method.name) + "-7zz");
        const auto ours = tmp.path() / (std::string(method.name) + "-ours");
        ASSERT_TRUE(qmtest::run_in(source, "7zz a -t7z -snl " + std::string(method.switches) + " " +
                                               qmtest::shell_quote(archive.string()) + " top"));
        ASSERT_TRUE(qmtest::run_in(tmp.path(), "7zz x -snl -snld -o" + qmtest::shell_quote(expected.string()) + " " +
                                                   qmtest::shell_quote(archive.string())));

        Recorder recorder;
        // A result of 0 means the whole archive was unpacked.
        EXPECT_EQ(Decoder::start(recorder, archive.string(), ours.string()), 0);

        const auto tree = qmtest::snapshot(expected);
        EXPECT_EQ(qmtest::snapshot(ours), tree);
        EXPECT_TRUE(recorder.record.messages.empty());
        // One entry per folder, file and link; progress counts entries done.
        const auto& progress = recorder.record.progress;
        // One progress report per entry, the i-th being (i + 1) × 100 / N: with 8 entries the
        // third report is 37.5. There is also one interrupt poll per entry.
        ASSERT_EQ(progress.size(), tree.size());
        for (std::size_t i = 0; i < progress.size(); ++i)
            EXPECT_DOUBLE_EQ(progress[i], double(i + 1) * 100.0 / double(tree.size()));
        EXPECT_EQ(recorder.record.polls, int(tree.size()));
    }
}

// As the cases show, an `interrupt_after` of 0 never interrupts, while n stops after the n-th
// entry with result 1. Progress is reported before the poll, so stopping after the fourth entry
// still reports 100 and writes every file. The folders made for "deep/er/b" are not entries and
// add no progress.
TEST_F(DecoderTest, StopsWhenTheDelegateAsks)
{
    // "deep/er/b" comes with no folder entries: its folders are made for it.
    const std::vector<Entry> entries = {{"a", 'f', "1"}, {"deep/er/b", 'f', "2"}, {"c", 'f', "3"}, {"d", 'f', ""}};
    const auto archive = tmp.path() / "four.7z";
    write7z(archive, entries);
    struct Case {
        std::size_t interruptAfter;
        int result;
        std::vector<double> progress;
    };
    const Case cases[] = {
        {0, 0, {25, 50, 75, 100}},
        {1, 1, {25}},
        // Every entry is written, yet the answer after the last one still counts.
        {4, 1, {25, 50, 75, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interruptAfter);
        fs::remove_all(dest);
        Recorder recorder;
        recorder.record.interrupt_after = c.interruptAfter;
        EXPECT_EQ(Decoder::start(recorder, archive.string(), dest.string()), c.result);
        EXPECT_EQ(recorder.record.progress, c.progress);
        EXPECT_TRUE(recorder.record.messages.empty());
        // Exactly the entries whose progress was reported exist, with their bytes; every later
        // entry is absent.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const bool written = i < c.progress.size();
            EXPECT_EQ(fs::exists(dest / entries[i].name), written) << entries[i].name;
            if (written) {
                EXPECT_EQ(qmtest::read_file(dest / entries[i].name), entries[i].data);
            }
        }
    }
}

// No entries: success, with no progress, no polls and no message.
TEST_F(DecoderTest, ReportsAnArchiveWithNoEntriesAsDone)
{
    const auto archive = tmp.path() / "none.7z";
    write7z(archive, {});
    Recorder recorder;
    EXPECT_EQ(Decoder::start(recorder, archive.string(), dest.string()), 0);
    EXPECT_TRUE(recorder.record.progress.empty());
    EXPECT_TRUE(recorder.record.messages.empty());
    EXPECT_EQ(recorder.record.polls, 0);
}

TEST_F(DecoderTest, RefusesEntriesThatLeaveTheDestination)
{
    fs::create_directories(sentinel);
    const std::string outside = sentinel.string();
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        int result;
    };
    // Name problems give result 2: climbing, absolute or 1,024-byte names. Link problems give 5,
    // even for a link whose target stays inside. In "link climbing through a link", the target
    // leaves only once "self" is followed.
    const Case cases[] = {
        {"climbing name", {{"../sentinel/x", 'f', "escaped"}}, 2},
        {"climbing inside a name", {{"top/../../sentinel/x", 'f', "escaped"}}, 2},
        {"absolute name", {{outside + "/x", 'f', "escaped"}}, 2},
        {"name of 1,024 bytes", {{std::string(1024, 'n'), 'f', "long"}}, 2},
        {"link to an absolute path", {{"out", 'l', outside}, {"out/x", 'f', "escaped"}}, 5},
        {"link climbing out", {{"top/out", 'l', "../../sentinel"}, {"top/out/x", 'f', "escaped"}}, 5},
        {"link climbing through a link",
         {{"top/self", 'l', "."}, {"top/out", 'l', "self/../../sentinel"}}, 5},
        {"file written through a link inside",
         {{"top/sub", 'd', ""}, {"top/in", 'l', "sub"}, {"top/in/x", 'f', "through"}}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // `dest` is cleared so that nothing from the previous case is present.
        fs::remove_all(dest);
        const auto archive = tmp.path() / "hostile.7z";
        write7z(archive, c.entries);
        Recorder recorder;
        EXPECT_EQ(Decoder::start(recorder, archive.string(), dest.string()), c.result);
        // Each refusal is reported by exactly one message.
        EXPECT_EQ(recorder.record.messages.size(), 1u);
        // `sentinel` must stay empty, and no "x" may appear beside `dest` or through the inner
        // link.
        EXPECT_TRUE(fs::is_empty(sentinel));
        EXPECT_FALSE(fs::exists(tmp.path() / "x"));
        EXPECT_FALSE(fs::exists(dest / "top/sub/x"));
    }
}

// The link is made on disk before unpacking and is absent from the archive, so the refusal (result
// 5) must come from checking the file system itself.
TEST_F(DecoderTest, NeverWritesThroughALinkAlreadyThere)
{
    fs::create_directories(sentinel);
    fs::create_directories(dest);
    fs::create_symlink("../sentinel", dest / "out");
    const auto archive = tmp.path() / "plain.7z";
    write7z(archive, {{"out/x", 'f', "escaped"}});
    Recorder recorder;
    EXPECT_EQ(Decoder::start(recorder, archive.string(), dest.string()), 5);
    EXPECT_EQ(recorder.record.messages.size(), 1u);
    EXPECT_TRUE(fs::is_empty(sentinel));
}

TEST_F(DecoderTest, BoundsTheUnpackedSize)
{
    const auto archive = tmp.path() / "bomb.7z";
    // 8 MiB of zeros compresses well: the archive stays under 64 KiB.
    write7z(archive, {{"small", 'f', "ok"}, {"zeros", 'f', std::string(8 << 20, '\0')}});
    EXPECT_LT(fs::file_size(archive), 64u << 10);
    Recorder recorder;
    // The limit is 1 << 20 = 1,048,576 bytes, which is less than the declared 8 MiB + 2 bytes, so
    // the result is 2.
    EXPECT_EQ(Decoder::start(recorder, archive.string(), dest.string(), 1 << 20), 2);
    ASSERT_EQ(recorder.record.messages.size(), 1u);
    EXPECT_EQ(recorder.record.messages[0], "Archive unpacks to more than 1048576 bytes");
    // Refused from the declared sizes, before anything was written.
    EXPECT_FALSE(fs::exists(dest));

    Recorder roomy;
    // With 9 << 20 = 9,437,184 bytes of room, the same archive unpacks in full.
    EXPECT_EQ(Decoder::start(roomy, archive.string(), dest.string(), 9 << 20), 0);
    EXPECT_EQ(fs::file_size(dest / "zeros"), 8u << 20);
}

TEST_F(DecoderTest, FailsOnceOnMissingOrDamagedArchives)
{
    const auto source = tmp.path() / "source";
    qmtest::make_fixture_tree(source);
    const auto good = tmp.path() / "good.7z";
    ASSERT_TRUE(qmtest::run_in(source, "7zz a -t7z -snl -m0=LZMA2 " + qmtest::shell_quote(good.string()) + " top"));
    const std::string bytes = qmtest::read_file(good);

    std::string flipped = bytes;
    // Inverts every seventh byte from offset 64 while below 4096, which is at most 576 bytes. This
    // spoils data beyond the start of the file.
    for (std::size_t i = 64; i < 4096 && i < flipped.size(); i += 7)
        flipped[i] = static_cast<char>(~flipped[i]);
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;  // empty: any text
    };
    // Only the missing file has a fixed message; the others accept any text.
    const Case cases[] = {
        {"missing", "", "Error 2 with 7z file in InFile_Open"},
        {"empty file", "", ""},
        {"not an archive", "just text, not an archive\n", ""},
        {"truncated", bytes.substr(0, bytes.size() / 2), ""},
        {"damaged data", flipped, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto archive = tmp.path() / "damaged.7z";
        // Removed first so that the "missing" case really finds no file left from the case before.
        fs::remove(archive);
        if (std::string(c.name) != "missing")
            qmtest::write_file(archive, c.bytes);
        Recorder recorder;
        // Every broken input fails the same way: result 2 and exactly one message.
        EXPECT_EQ(Decoder::start(recorder, archive.string(), dest.string()), 2);
        ASSERT_EQ(recorder.record.messages.size(), 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(recorder.record.messages[0], c.message);
        }
    }
}

// Stored entries, so that one byte of a file can be changed in place: the
// archive's headers stay whole and only the entry's checksum no longer matches.
TEST_F(DecoderTest, RefusesAnEntryWhoseChecksumDoesNotMatch)
{
    const auto source = tmp.path() / "source";
    const std::string text(4096, 'a');
    fs::create_directories(source / "top");
    qmtest::write_file(source / "top" / "first.txt", "first\n");
    qmtest::write_file(source / "top" / "second.txt", text);
    // Checked with both solid and non-solid layouts.
    for (const char* solid : {"off", "on"}) {
        SCOPED_TRACE(solid);
        const auto archive = tmp.path() / (std::string("stored-") + solid + ".7z");
        ASSERT_TRUE(qmtest::run_in(source, "7zz a -t7z -mx=0 -ms=" + std::string(solid) + " " +
                                               qmtest::shell_quote(archive.string()) + " top"));
        std::string bytes = qmtest::read_file(archive);
        // With `-mx=0` the 4,096 "a"s are stored as they are, so they can be found in the
        // archive's bytes. Byte 100 of that run is changed while the headers stay intact.
        const auto at = bytes.find(text);
        ASSERT_NE(at, std::string::npos);
        bytes[at + 100] = 'b';
        qmtest::write_file(archive, bytes);

        fs::remove_all(dest);
        Recorder recorder;
        EXPECT_EQ(Decoder::start(recorder, archive.string(), dest.string()), 2);
        ASSERT_EQ(recorder.record.messages.size(), 1u);
        // The only failure left is the entry's checksum, and it is reported with this one message.
        EXPECT_EQ(recorder.record.messages[0], "Error 3 while extracting in SzArEx_Extract");
    }
}

}  // namespace
