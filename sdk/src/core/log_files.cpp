/*
 * Keeps a log folder's own files in check. prune_log_files lists the regular files in a folder
 * whose names pass isOwnLogName, orders them newest first by write time, and removes those past
 * the count to keep or older than the age limit. make_private_log_file creates a log, or narrows
 * its mode, before a stream appends to it.
 */
#include "core/log_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

#include <boost/filesystem/operations.hpp>

namespace quillmark {

namespace {

// True only for the prefix, then a stamp of at least one digit drawn from digits, "_", "-", "+",
// "U", "T" and "C", then ".log". With prefix "quillmark_", "quillmark_5.log" passes,
// "quillmark_.log" fails the length test and "quillmark_x1.log" fails the character test.
bool isOwnLogName(const std::string& name, const std::string& prefix) {
    static const std::string suffix = ".log";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string stamp = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return std::any_of(stamp.begin(), stamp.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           stamp.find_first_not_of("0123456789_-+UTC") == std::string::npos;
}

}  // namespace

void prune_log_files(const boost::filesystem::path& dir, const std::string& prefix, std::size_t keep,
                     std::chrono::hours maxAge) {
    namespace fs = boost::filesystem;
    boost::system::error_code error;
    std::vector<std::pair<std::time_t, fs::path>> files;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        // A link is never followed nor removed: it is not one of ours.
        if (fs::symlink_status(path, error).type() != fs::regular_file || !isOwnLogName(path.filename().string(), prefix))
            continue;
        const std::time_t written = fs::last_write_time(path, error);
        if (!error)
            files.emplace_back(written, path);
    }
    // Sorting newest first makes index i the number of newer files listed before it.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const std::time_t oldest = std::time(nullptr) - std::chrono::duration_cast<std::chrono::seconds>(maxAge).count();
    for (std::size_t i = 0; i < files.size(); ++i) {
        // With keep 19, the twentieth newest file and every older one are removed whatever their
        // age, while a newer one goes only when it was written before the cutoff; failed removals
        // are ignored.
        if (i >= keep || files[i].first < oldest)
            fs::remove(files[i].second, error);
    }
}

void make_private_log_file(const boost::filesystem::path& path) {
    // O_NOFOLLOW makes the open fail on a link at the name, so nothing is created or changed
    // through it; the mode 0600 applies only when the file is created here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    struct stat info;
    // Narrows only a regular file owned by this effective user that has group or other bits set; a
    // file of someone else's is left as it is.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    ::close(fd);
}

}  // namespace quillmark
