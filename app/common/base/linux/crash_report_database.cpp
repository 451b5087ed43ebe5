/*
 * Keeps the crash-report database on disk: a settings file, a last-upload time and a pending
 * folder of reports, all reached through two folder descriptors held by CrashReportDatabase.
 * Initialize opens or makes the database folder and its pending folder, then makes sure the
 * settings file holds a readable value, writing the disabled line when it does not. Settings holds
 * the database folder's descriptor as a plain int, so it relies on the database object staying
 * alive. Reports are listed, read and removed by name relative to the pending descriptor, and the
 * upload time is stored as decimal seconds in its own file.
 */
#include "base/linux/crash_report_database.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <system_error>

namespace crashpad {

namespace {

// The settings file holds one of these two lines followed by a newline; GetUploadsEnabled compares
// only the text before the first newline.
const char* const enabledLine = "uploads_enabled=1";
const char* const disabledLine = "uploads_enabled=0";
const char* const settingsName = "settings";
const char* const lastUploadName = "last_upload";
const char* const pendingName = "pending";

// The whole of the user's own file `name` in `folder`.
bool readOwnFile(int folder, const std::string& name, std::string& data) {
    std::error_code error;
    const quillmark::unique_fd file = quillmark::open_own_file_for_reading(folder, name, error);
    if (!file.valid())
        return false;
    // Cleared only after the open succeeded, so a failed open leaves the caller's buffer as it
    // was.
    data.clear();
    return quillmark::read_all(file.get(), data);
}

bool writeOwnFile(int folder, const std::string& name, const std::string& data) {
    std::error_code error;
    // replace_own_file reports failure only through `error`; mode 0600 gives read and write to the
    // owner alone.
    quillmark::replace_own_file(folder, name, data, 0600, error);
    return !error;
}

quillmark::unique_fd openDatabaseFolder(const std::filesystem::path& path, bool make) {
    std::error_code error;
    // With `make` the parent is created when missing, otherwise it must already exist; either way
    // only the last path component is opened as the database folder, relative to the parent's
    // descriptor.
    const quillmark::unique_fd parent = make ? quillmark::make_trusted_folder(path.parent_path(), error)
                                             : quillmark::open_trusted_folder(path.parent_path(), error);
    if (!parent.valid())
        return quillmark::unique_fd();
    return quillmark::open_own_folder(parent.get(), path.filename().string(), error, make);
}

}  // namespace

// Holds the descriptor without owning it.
Settings::Settings(int folder) : folder_(folder) {}

bool Settings::SetUploadsEnabled(bool enabled) {
    // Rewrites the whole file; enabling gives the text "uploads_enabled=1\n".
    return writeOwnFile(folder_, settingsName, std::string(enabled ? enabledLine : disabledLine) + '\n');
}

bool Settings::GetUploadsEnabled(bool* enabled) const {
    *enabled = false;
    std::string text;
    if (!readOwnFile(folder_, settingsName, text))
        return false;
    // With no newline, find gives npos and substr takes the whole text, so "uploads_enabled=1"
    // without a newline still reads as enabled.
    const std::string line = text.substr(0, text.find('\n'));
    // Any other first line, an empty file included, counts as unreadable: false, with `enabled`
    // left false.
    if (line == enabledLine)
        *enabled = true;
    else if (line != disabledLine)
        return false;
    return true;
}

CrashReportDatabase::CrashReportDatabase(quillmark::unique_fd folder, quillmark::unique_fd pending)
    : folder_(std::move(folder)), pending_(std::move(pending)), settings_(folder_.get()) {}

std::filesystem::path CrashReportDatabase::PendingFolderOf(const std::filesystem::path& path) {
    // Only builds the path; nothing is opened or checked.
    return path / pendingName;
}

quillmark::unique_fd CrashReportDatabase::OpenPendingFolder(const std::filesystem::path& path) {
    // make is false, so a missing database or pending folder gives an invalid descriptor instead
    // of being created; the caller owns the result.
    const quillmark::unique_fd folder = openDatabaseFolder(path, false);
    std::error_code error;
    return folder.valid() ? quillmark::open_own_folder(folder.get(), pendingName, error, false)
                          : quillmark::unique_fd();
}

std::unique_ptr<CrashReportDatabase> CrashReportDatabase::Initialize(const std::filesystem::path& path) {
    quillmark::unique_fd folder = openDatabaseFolder(path, true);
    if (!folder.valid())
        return nullptr;
    std::error_code error;
    // Opened relative to the database folder's descriptor, not by path, so it is the pending
    // folder inside the folder just opened.
    quillmark::unique_fd pending = quillmark::open_own_folder(folder.get(), pendingName, error);
    if (!pending.valid())
        return nullptr;
    std::unique_ptr<CrashReportDatabase> database(new CrashReportDatabase(std::move(folder), std::move(pending)));
    bool enabled = false;
    // A settings file that reads well keeps its value; a missing or unreadable one is replaced by
    // the disabled line, and only when that write fails too is the result null. A fresh database
    // therefore starts with uploads off.
    if (!database->settings_.GetUploadsEnabled(&enabled) && !database->settings_.SetUploadsEnabled(false))
        return nullptr;
    return database;
}

Settings* CrashReportDatabase::GetSettings() {
    return &settings_;
}

std::vector<std::string> CrashReportDatabase::PendingReports() const {
    std::vector<std::string> reports;
    // openat on "." makes a second descriptor for the same folder, because fdopendir takes over
    // the one it is given and closedir would otherwise close pending_ itself.
    const int listed = ::openat(pending_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
    // When fdopendir fails the descriptor is still open and is closed here; the result is then an
    // empty list, as for an empty folder.
    if (!folder) {
        if (listed >= 0)
            ::close(listed);
        return reports;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        struct stat info;
        // Only regular files whose extension is ".crash" count: AT_SYMLINK_NOFOLLOW makes a link
        // report as a link, and reports still being written end in ".tmp", so both are skipped.
        if (std::filesystem::path(name).extension() == ".crash" &&
            ::fstatat(pending_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            reports.push_back(name);
    }
    ::closedir(folder);
    // Plain byte order of the names, the same on each call.
    std::sort(reports.begin(), reports.end());
    return reports;
}

bool CrashReportDatabase::ReadReport(const std::string& name, std::string& data) const {
    // The name is taken relative to pending_, as PendingReports lists it.
    return readOwnFile(pending_.get(), name, data);
}

// The result of unlinkat is ignored, so a report already gone is no error to the caller.
void CrashReportDatabase::RemoveReport(const std::string& name) const {
    ::unlinkat(pending_.get(), name.c_str(), 0);
}

std::time_t CrashReportDatabase::LastUpload() const {
    std::string text;
    // A missing file reads as 0, the same as no upload yet.
    if (!readOwnFile(folder_.get(), lastUploadName, text))
        return 0;
    try {
        // stoll skips leading spaces and stops at the first non-digit, so the trailing newline is
        // harmless; text with no leading number throws invalid_argument and one too large
        // out_of_range, both giving 0.
        return static_cast<std::time_t>(std::stoll(text));
    } catch (const std::exception&) {
        return 0;
    }
}

void CrashReportDatabase::SetLastUpload(std::time_t moment) const {
    // A moment of 1234 is stored as "1234\n"; a failed write is ignored.
    writeOwnFile(folder_.get(), lastUploadName, std::to_string(static_cast<long long>(moment)) + '\n');
}

}  // namespace crashpad
