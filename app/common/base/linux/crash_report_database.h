#pragma once
// The crash-report database: a folder holding the upload setting and the
// reports that wait for upload. Shared by the application, which writes
// reports when it crashes, and the handler, which sends and removes them.
//
//   <folder>/settings            "uploads_enabled=1" or "=0"
//   <folder>/last_upload         the time of the last report sent
//   <folder>/pending/*.crash     one finished report each; a report is
//                                written under a ".tmp" name and renamed
//                                when complete
//
// The folder and its pending folder are the program's own: real folders of the
// user's, reached by the trusted walk. Its folder may stand in a folder others
// can write, so once open everything in it goes through the open descriptors,
// never by name again, and no file in it is followed or written through a link.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/trusted_path.h"

namespace crashpad {

class Settings {
public:
    // `folder` is the database's, open for as long as this object lives.
    explicit Settings(int folder);

    bool SetUploadsEnabled(bool enabled);
    // False when the setting cannot be read; `enabled` is then false.
    bool GetUploadsEnabled(bool* enabled) const;

private:
    int folder_;
};

class CrashReportDatabase {
public:
    // Makes the folder and its parts when missing, the user's alone; null when
    // that fails or when either is not a real folder of the user's.
    static std::unique_ptr<CrashReportDatabase> Initialize(const std::filesystem::path& path);

    // Where the database at `path` keeps its pending reports.
    static std::filesystem::path PendingFolderOf(const std::filesystem::path& path);
    // The pending folder of the database at `path`, when both are the user's
    // own real folders; nothing is made.
    static quillmark::unique_fd OpenPendingFolder(const std::filesystem::path& path);

    Settings* GetSettings();
    // The names of the finished reports, oldest name first.
    std::vector<std::string> PendingReports() const;
    bool ReadReport(const std::string& name, std::string& data) const;
    void RemoveReport(const std::string& name) const;

    // When the last report was sent; 0 when none was or it cannot be read.
    std::time_t LastUpload() const;
    void SetLastUpload(std::time_t moment) const;

private:
    CrashReportDatabase(quillmark::unique_fd folder, quillmark::unique_fd pending);

    quillmark::unique_fd folder_;
    quillmark::unique_fd pending_;
    Settings settings_;
};

}  // namespace crashpad
