#pragma once
// The crash-report database: a folder holding the upload setting and the
// reports that wait for upload. Shared by the application, which writes
// reports when it crashes, and the handler, which sends and removes them.
//
//   <folder>/settings            "uploads_enabled=1" or "=0"
//   <folder>/pending/*.crash     one finished report each; a report is
//                                written under a ".tmp" name and renamed
//                                when complete

#include <filesystem>
#include <memory>
#include <vector>

namespace crashpad {

class Settings {
public:
    explicit Settings(std::filesystem::path file);

    bool SetUploadsEnabled(bool enabled);
    // False when the setting cannot be read; `enabled` is then false.
    bool GetUploadsEnabled(bool* enabled) const;

private:
    std::filesystem::path file_;
};

class CrashReportDatabase {
public:
    // Creates the folder and its parts when missing; null when that fails.
    static std::unique_ptr<CrashReportDatabase> Initialize(const std::filesystem::path& path);

    // Where the database at `path` keeps its pending reports.
    static std::filesystem::path PendingFolderOf(const std::filesystem::path& path);

    Settings* GetSettings();
    const std::filesystem::path& PendingFolder() const;
    // The finished reports, oldest name first.
    std::vector<std::filesystem::path> PendingReports() const;

private:
    explicit CrashReportDatabase(const std::filesystem::path& path);

    std::filesystem::path pending_;
    Settings settings_;
};

}  // namespace crashpad
