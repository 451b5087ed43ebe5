#include "softwareupdate/detail/tree_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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

// Where an entry lies: its file system and its mount. A bind mount of the
// same file system has the device of the folder around it but a mount of its
// own. A kernel older than Linux 5.8 reports no mount: the device alone tells.
struct Place {
    dev_t device;
    bool mountKnown;
    std::uint64_t mount;

    bool operator==(const Place& other) const {
        return device == other.device && (!mountKnown || !other.mountKnown || mount == other.mount);
    }
    bool operator!=(const Place& other) const { return !(*this == other); }
};

// The status of `name` in `folder`, of `folder` itself when `name` is empty;
// a link is not followed.
bool statusOf(int folder, const char* name, struct statx* status) {
    const int flags = AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH);
    return ::statx(folder, name, flags, STATX_TYPE | STATX_UID | STATX_INO | STATX_MNT_ID, status) == 0;
}

Place placeOf(const struct statx& status) {
    return {makedev(status.stx_dev_major, status.stx_dev_minor), (status.stx_mask & STATX_MNT_ID) != 0,
            status.stx_mnt_id};
}

bool sameEntry(const struct statx& one, const struct statx& other) {
    return placeOf(one) == placeOf(other) && one.stx_ino == other.stx_ino;
}

bool removeContents(int folder, const Place& place, int depth);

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
bool removeEntry(int parent, const char* name, const Place& place, int depth) {
    for (int attempt = 0; attempt < attemptsPerName; ++attempt) {
        struct statx entry;
        if (!statusOf(parent, name, &entry))
            return errno == ENOENT;
        if (!S_ISDIR(entry.stx_mode)) {
            if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT)
                return true;
            if (errno == EISDIR)
                continue;  // a folder again
            return false;
        }
        // Another mount, of the same file system or not, is never entered.
        if (placeOf(entry) != place || depth >= maximumDepth)
            return false;
        const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) {
            if (errno == ENOENT)
                return true;
            if (errno == ELOOP || errno == ENOTDIR)
                continue;  // a link or a file now
            return false;
        }
        struct statx opened;
        const bool same = statusOf(folder, "", &opened) && placeOf(opened) == place;
        const bool emptied = same && removeContents(folder, place, depth + 1);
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

bool removeContents(int folder, const Place& place, int depth) {
    bool removed = true;
    for (const std::string& name : entryNames(folder))
        removed = removeEntry(folder, name.c_str(), place, depth) && removed;
    return removed;
}

// The folder `name` of `parent` when `owner` owns it.
TreeRemoval removeFolder(int parent, const char* name, uid_t owner) {
    struct statx top;
    if (!statusOf(parent, name, &top))
        return errno == ENOENT ? TreeRemoval::Missing : TreeRemoval::Failed;
    if (!S_ISDIR(top.stx_mode))
        return TreeRemoval::NotAFolder;
    if (top.stx_uid != owner)
        return TreeRemoval::NotOwned;
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return TreeRemoval::Failed;
    struct statx opened;
    const bool same = statusOf(folder, "", &opened) && sameEntry(opened, top);
    const bool emptied = same && removeContents(folder, placeOf(top), 0);
    ::close(folder);
    if (!emptied)
        return TreeRemoval::Failed;
    // Only the folder that was emptied: the name may have been given to another since.
    struct statx now;
    if (!statusOf(parent, name, &now) || !sameEntry(now, top) || ::unlinkat(parent, name, AT_REMOVEDIR) != 0)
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
