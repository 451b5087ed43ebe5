/*
 * Tests prune_log_files on temporary folders of backdated files. The first test builds "app_" log
 * files of chosen ages and checks that pruning leaves exactly the newest ones that pass both a
 * count limit and an age limit. The second fills a folder with look-alike names, a directory and a
 * symbolic link, and checks that none of them is removed.
 */
#include "core/log_files.h"

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace fs = boost::filesystem;

namespace {

// One day in seconds, 86400, used to backdate modification times.
constexpr std::time_t day = 24 * 60 * 60;

// Collects bare file names so results compare as sets, whatever order the directory lists them in.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (fs::directory_iterator it(folder), end; it != end; ++it)
        names.insert(it->path().filename().string());
    return names;
}

// "app_" stamped files written `ages` days ago, newest first by index.
std::vector<std::string> make_logs(const fs::path& folder, const std::vector<int>& ages) {
    std::vector<std::string> names;
    const std::time_t now = std::time(nullptr);
    for (std::size_t i = 0; i < ages.size(); ++i) {
        // The middle number is 10 + i, so each index gets its own name with the "app_" prefix the
        // pruner is given.
        const std::string name = "app_01_" + std::to_string(10 + i) + "_2026__10_00_00+0100.log";
        qmtest::write_file(folder / name, "x");
        // Each later index is also i seconds older, so equal ages still give a strict newest-first
        // order: 25 files of age 0 get the times now, now-1, ..., now-24.
        fs::last_write_time(folder / name, now - ages[i] * day - static_cast<std::time_t>(i));
        names.push_back(name);
    }
    return names;
}

}  // namespace

TEST(LogFiles, KeepsTheNewestAndRecent) {
    struct Case {
        const char* name;
        std::vector<int> ages;  // days
        std::size_t kept;       // the first ones
    };
    // The cases show both limits: 25 fresh files keep 19, and the age cut lies between 27 and 29
    // days, so with ages 0, 27, 29 and 40 only the first two remain.
    const std::vector<Case> cases{
        {"few and recent", {0, 1, 2}, 3},
        {"beyond the newest 19", std::vector<int>(25, 0), 19},
        {"older than four weeks", {0, 27, 29, 40}, 2},
        {"old and many", std::vector<int>(30, 30), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::TempDir temp("log_files_test");
        const auto logs = make_logs(temp.path(), c.ages);
        quillmark::prune_log_files(temp.path(), "app_");
        EXPECT_EQ(names_in(temp.path()), std::set<std::string>(logs.begin(), logs.begin() + c.kept));
    }
}

// Only the program's own files of that kind go, however old: not other
// kinds, not other names, and never what a link points at.
TEST(LogFiles, LeavesOtherFilesAlone) {
    qmtest::TempDir temp("log_files_test");
    qmtest::TempDir elsewhere("log_files_test");
    const fs::path target = elsewhere.path() / "precious.log";
    qmtest::write_file(target, "keep");
    const std::vector<std::string> others{"app_notes.log", "app_01_10_2026.txt", "quillmark_20260110_10-00-00UTC.log",
                                          "app.log", "other_01_10_2026__10_00_00+0100.log"};
    for (const auto& name : others)
        qmtest::write_file(temp.path() / name, "x");
    fs::create_directory(temp.path() / "app_01_11_2026__10_00_00+0100.log");
    fs::create_symlink(target, temp.path() / "app_01_12_2026__10_00_00+0100.log");
    for (fs::directory_iterator it(temp.path()), end; it != end; ++it)
        fs::last_write_time(it->path(), std::time(nullptr) - 100 * day);

    // The directory and the link carry log-style names and are 100 days old, yet they must stay
    // along with all five other files, which makes seven entries.
    quillmark::prune_log_files(temp.path(), "app_", 0);
    EXPECT_EQ(names_in(temp.path()).size(), others.size() + 2);
    EXPECT_EQ(qmtest::read_file(target), "keep");
}
