/*
 * Tests the Filesystem helpers that turn user text into file names and pick free paths. They cover
 * extension fixing, removal of characters not allowed in names, cropping, an exists that never
 * throws, and the choice of unique, random and part-file paths. Pure string functions are checked
 * with plain TESTs and case tables. The path choosers use the FilesystemTest fixture, which gives
 * each test a temporary folder and occupies names with empty files through touch. Every check of a
 * randomly generated name shares the random_name pattern.
 */
#include "core/filesystem.h"

#include <unistd.h>

#include <fstream>
#include <string>

#include <boost/filesystem.hpp>
#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace fs = boost::filesystem;
using quillmark::utils::Filesystem;

namespace {

// Four groups of four lowercase hex digits joined by hyphens; tests append the expected extension
// to it.
const boost::regex random_name(R"([0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4})");

class FilesystemTest : public testing::Test {
protected:
    // The temporary stream creates an empty file and closes it at the end of the statement.
    void touch(const std::string& name) const { std::ofstream((folder_ / name).string()); }

    qmtest::TempDir temp_{"filesystem_test"};
    const fs::path folder_ = temp_.path();
};

}  // namespace

TEST(Filesystem, GenerateFilenameIsRandomWithExtension) {
    const std::string first = Filesystem::generateFilename("mp3");
    EXPECT_TRUE(boost::regex_match(first, boost::regex(random_name.str() + R"(\.mp3)"))) << first;
    // An extension given with its dot still yields only one dot.
    EXPECT_TRUE(boost::regex_match(Filesystem::generateFilename(".part"),
                                   boost::regex(random_name.str() + R"(\.part)")));
    // An empty extension gives the bare random name, with no trailing dot.
    const std::string bare = Filesystem::generateFilename("");
    EXPECT_TRUE(boost::regex_match(bare, random_name)) << bare;
    // A second call gives a different name, so the name is not fixed.
    EXPECT_NE(Filesystem::generateFilename("mp3"), first);
}

TEST(Filesystem, FixExtAddsMissingDot) {
    EXPECT_EQ(Filesystem::fixExt(std::string("mp3")), ".mp3");
    EXPECT_EQ(Filesystem::fixExt(std::string(".mp3")), ".mp3");
    EXPECT_EQ(Filesystem::fixExt(std::string()), "");
    EXPECT_EQ(Filesystem::fixExt(std::wstring(L"m4a")), L".m4a");
    EXPECT_EQ(Filesystem::fixExt(std::wstring(L".m4a")), L".m4a");
    // fixFilePath appends the fixed extension, so "mp3" and ".ogg" each end up with a single dot.
    EXPECT_EQ(Filesystem::fixFilePath("/music/song", "mp3"), fs::path("/music/song.mp3"));
    EXPECT_EQ(Filesystem::fixFilePath("/music/song", ".ogg"), fs::path("/music/song.ogg"));
}

TEST(Filesystem, FilterInvalidSymbols) {
    // Together the cases show the rules. Tab, slash, backslash, line ends and <>|" become a blank,
    // while ?, * and : are dropped. Runs of blanks shrink to one and the ends are trimmed, so
    // "x<>|\"y" gives "x y" and " * ** " gives nothing. Both values of the flag must give the same
    // result for every case.
    const struct {
        std::wstring name;
        std::wstring expected;
    } cases[] = {
        {L"a\t/b", L"a b"},
        {L"name?", L"name"},
        {L"a:b?c", L"abc"},
        {L" * ** ", L""},
        {L"x<>|\"y", L"x y"},
        {L"back\\slash\r\nend", L"back slash end"},
        {L"  .hidden song.mp3 ", L".hidden song.mp3"},
        {L"\u041f\u0435\u0441\u043d\u044f: \u2116 1", L"\u041f\u0435\u0441\u043d\u044f \u2116 1"},
        {L"a :b", L"a b"},  // colons go first, so no second blank
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Filesystem::filterInvalidSymbols(c.name, false), c.expected);
        EXPECT_EQ(Filesystem::filterInvalidSymbols(c.name, true), c.expected);
    }
    // The narrow overload keeps multi-byte UTF-8 letters and applies the same rules to the rest.
    EXPECT_EQ(Filesystem::filterInvalidSymbols(std::string("\xc3\xa9t\xc3\xa9: a/b?"), false),
              "\xc3\xa9t\xc3\xa9 a b");
    // fixDirBaseName filters the same way and returns the result as a path.
    EXPECT_EQ(Filesystem::fixDirBaseName(" My:Folder/Sub "), fs::path("MyFolder Sub"));
}

TEST(Filesystem, CropBaseName) {
    // Cropping the 10-character name by count leaves 10 - count characters, the last being a
    // tilde: 3 gives six letters and a tilde, and 8 gives "a~". A count of 9 would leave no
    // letter, and zero or below asks for nothing, so both return the name unchanged.
    const struct {
        int count;
        std::wstring expected;
    } cases[] = {
        {3, L"abcdef~"}, {8, L"a~"}, {9, L"abcdefghij"}, {0, L"abcdefghij"}, {-2, L"abcdefghij"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Filesystem::cropBaseName(L"abcdefghij", c.count), c.expected) << c.count;
}

TEST_F(FilesystemTest, ExistsFollowsLinksAndNeverThrows) {
    touch("file");
    // One dangling link and one working link show that exists looks at the link's target.
    fs::create_symlink(folder_ / "nowhere", folder_ / "dangling");
    fs::create_symlink(folder_ / "file", folder_ / "link");
    EXPECT_TRUE(Filesystem::exists(folder_ / "file"));
    EXPECT_TRUE(Filesystem::exists(folder_));
    EXPECT_TRUE(Filesystem::exists(folder_ / "link"));
    EXPECT_FALSE(Filesystem::exists(folder_ / "dangling"));
    EXPECT_FALSE(Filesystem::exists(folder_ / "nothing"));
    // A path below a plain file makes the system report an error, which must come back as false
    // rather than as an exception.
    EXPECT_FALSE(Filesystem::exists(folder_ / "file" / "below"));
    EXPECT_FALSE(Filesystem::exists(fs::path(std::string(5000, 'x'))));  // too long to stat
}

TEST_F(FilesystemTest, UniquePathTakesFirstFreeNumber) {
    // A free plain name is used as it is; numbering begins at (2), not (1).
    EXPECT_EQ(Filesystem::generateUniqueFilePath(folder_, L"song", L"mp3"), folder_ / "song.mp3");
    touch("song.mp3");
    EXPECT_EQ(Filesystem::generateUniqueFilePath(folder_, L"song", L"mp3"), folder_ / "song (2).mp3");
    touch("song (2).mp3");
    // With song.mp3 and song (2).mp3 taken, the next free number is 3, and the extension's dot is
    // optional.
    EXPECT_EQ(Filesystem::generateUniqueFilePath(folder_, L"song", L".mp3"), folder_ / "song (3).mp3");
    // Narrow arguments are filtered first, so "so:ng" becomes song and meets the same taken names.
    EXPECT_EQ(Filesystem::generateUniqueFilePath(folder_, std::string("so:ng"), std::string("mp3")),
              folder_ / "song (3).mp3");
    // An empty extension adds no dot, and the ? is dropped from the name.
    EXPECT_EQ(Filesystem::generateUniqueFilePath(folder_, std::string("\xc3\xa9t\xc3\xa9?"), std::string("")),
              folder_ / "\xc3\xa9t\xc3\xa9");
}

TEST_F(FilesystemTest, UniquePathGivesUpAfter9999) {
    touch("song.mp3");
    // This fills every name from song.mp3 through (9998), leaving 9999 as the only free number.
    for (int n = 2; n <= 9998; ++n)
        touch("song (" + std::to_string(n) + ").mp3");
    EXPECT_EQ(Filesystem::generateUniqueFilePath(folder_, L"song", L"mp3"), folder_ / "song (9999).mp3");
    touch("song (9999).mp3");
    // Once (9999) is taken too, the search stops with an empty path instead of trying 10000.
    EXPECT_EQ(Filesystem::generateUniqueFilePath(folder_, L"song", L"mp3"), fs::path());
}

TEST_F(FilesystemTest, UniquePathWithEmptyNameOrRelativeFolder) {
    // An empty name is replaced by a random one inside the given folder.
    const fs::path random = Filesystem::generateUniqueFilePath(folder_, L"", L"mp3");
    EXPECT_EQ(random.parent_path(), folder_);
    EXPECT_TRUE(boost::regex_match(random.filename().string(), boost::regex(random_name.str() + R"(\.mp3)")))
        << random;

    const fs::path previous = fs::current_path();
    fs::current_path(folder_);
    const fs::path here = fs::current_path();  // the temp folder may sit behind a link
    // A relative folder is made absolute against the current directory, which is restored before
    // the check.
    const fs::path relative = Filesystem::generateUniqueFilePath("sub", L"song", L"mp3");
    fs::current_path(previous);
    EXPECT_EQ(relative, here / "sub" / "song.mp3");
}

TEST_F(FilesystemTest, PartPathSitsNextToTheTarget) {
    // The colon is filtered from the target's name, then a random part and .part are appended
    // after its extension.
    const fs::path part = Filesystem::generatePartFilePath(folder_ / "so:ng.mp3");
    EXPECT_EQ(part.parent_path(), folder_);
    EXPECT_TRUE(boost::regex_match(part.filename().string(),
                                   boost::regex(R"(song\.mp3\.)" + random_name.str() + R"(\.part)")))
        << part;
}
