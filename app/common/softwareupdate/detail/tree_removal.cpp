#include "softwareupdate/detail/tree_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SoftwareUpdate {
namespace detail {

namespace {

// How often a name may turn from a folder into something else and back under
// the walk before it gives up on that name.
constexpr int attemptsPerName = 64;
// Deeper than any bundle; beyond it the walk would run out of descriptors.
constexpr int maximumDepth = 128;

bool removeContents(int folder, dev_t device, int depth);

std::vector<std::string> entryNames(int folder) {
    std::vector<std::string> names;
    const int listing = ::dup(folder);
    if (listing < 0)
        return names;
    DIR* directory = ::fdopendir(listing);
    if (!directory) {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(directory)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    return names;
}

// Removes whatever `name` in `parent` is at each moment: a folder is opened
// without following a link and emptied through its descriptor; anything else,
// links included, is unlinked.
bool removeEntry(int parent, const char* name, dev_t device, int depth) {
    for (int attempt = 0; attempt < attemptsPerName; ++attempt) {
        struct stat entry;
        if (::fstatat(parent, name, &entry, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT;
        if (!S_ISDIR(entry.st_mode)) {
            if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT)
                return true;
            if (errno == EISDIR)
                continue;  // a folder again
            return false;
        }
        if (entry.st_dev != device || depth >= maximumDepth)
            return false;
        const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) {
            if (errno == ENOENT)
                return true;
            if (errno == ELOOP || errno == ENOTDIR)
                continue;  // a link or a file now
            return false;
        }
        struct stat opened;
        const bool same = ::fstat(folder, &opened) == 0 && opened.st_dev == device;
        const bool emptied = same && removeContents(folder, device, depth + 1);
        ::close(folder);
        if (!emptied)
            return false;
        if (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
            return true;
        if (errno != ENOTDIR && errno != ENOTEMPTY && errno != EEXIST)
            return false;
    }
    return false;
}

bool removeContents(int folder, dev_t device, int depth) {
    bool removed = true;
    for (const std::string& name : entryNames(folder))
        removed = removeEntry(folder, name.c_str(), device, depth) && removed;
    return removed;
}

// The folder `name` of `parent` when `owner` owns it.
TreeRemoval removeFolder(int parent, const char* name, uid_t owner) {
    struct stat top;
    if (::fstatat(parent, name, &top, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? TreeRemoval::Missing : TreeRemoval::Failed;
    if (!S_ISDIR(top.st_mode))
        return TreeRemoval::NotAFolder;
    if (top.st_uid != owner)
        return TreeRemoval::NotOwned;
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return TreeRemoval::Failed;
    struct stat opened;
    const bool same = ::fstat(folder, &opened) == 0 && opened.st_dev == top.st_dev && opened.st_ino == top.st_ino;
    const bool emptied = same && removeContents(folder, top.st_dev, 0);
    ::close(folder);
    if (!emptied)
        return TreeRemoval::Failed;
    // Only the folder that was emptied: the name may have been given to another since.
    struct stat now;
    if (::fstatat(parent, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != top.st_dev ||
        now.st_ino != top.st_ino || ::unlinkat(parent, name, AT_REMOVEDIR) != 0)
        return TreeRemoval::Failed;
    return TreeRemoval::Removed;
}

}  // namespace

TreeRemoval removeTree(const QString& path, uid_t owner) {
    const QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QByteArray name = QFile::encodeName(info.fileName());
    const int parent = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno == ENOENT ? TreeRemoval::Missing : TreeRemoval::Failed;

    const TreeRemoval result = removeFolder(parent, name.constData(), owner);
    ::close(parent);
    return result;
}

TreeRemoval removeOwnTree(const QString& path) {
    return removeTree(path, ::geteuid());
}

}  // namespace detail
}  // namespace SoftwareUpdate
