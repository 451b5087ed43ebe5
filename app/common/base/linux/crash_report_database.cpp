#include "base/linux/crash_report_database.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>

namespace crashpad {

namespace {

const char* const enabledLine = "uploads_enabled=1";
const char* const disabledLine = "uploads_enabled=0";

}  // namespace

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {}

bool Settings::SetUploadsEnabled(bool enabled) {
    std::ofstream out(file_, std::ios::trunc);
    out << (enabled ? enabledLine : disabledLine) << '\n';
    return bool(out.flush());
}

bool Settings::GetUploadsEnabled(bool* enabled) const {
    *enabled = false;
    std::ifstream in(file_);
    std::string line;
    if (!std::getline(in, line))
        return false;
    if (line == enabledLine)
        *enabled = true;
    else if (line != disabledLine)
        return false;
    return true;
}

CrashReportDatabase::CrashReportDatabase(const std::filesystem::path& path)
    : pending_(PendingFolderOf(path)), settings_(path / "settings") {}

std::filesystem::path CrashReportDatabase::PendingFolderOf(const std::filesystem::path& path) {
    return path / "pending";
}

std::unique_ptr<CrashReportDatabase> CrashReportDatabase::Initialize(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(PendingFolderOf(path), error);
    if (error || !std::filesystem::is_directory(PendingFolderOf(path)))
        return nullptr;
    std::unique_ptr<CrashReportDatabase> database(new CrashReportDatabase(path));
    bool enabled = false;
    if (!database->settings_.GetUploadsEnabled(&enabled) && !database->settings_.SetUploadsEnabled(false))
        return nullptr;
    return database;
}

Settings* CrashReportDatabase::GetSettings() {
    return &settings_;
}

const std::filesystem::path& CrashReportDatabase::PendingFolder() const {
    return pending_;
}

std::vector<std::filesystem::path> CrashReportDatabase::PendingReports() const {
    std::vector<std::filesystem::path> reports;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(pending_, error)) {
        if (entry.path().extension() == ".crash" && entry.is_regular_file(error))
            reports.push_back(entry.path());
    }
    std::sort(reports.begin(), reports.end());
    return reports;
}

}  // namespace crashpad
