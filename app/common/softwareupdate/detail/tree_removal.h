#pragma once
// Removal of a folder tree beside which, or inside which, another user may be
// changing names while it goes: in a folder others can write, a name listed as
// a folder can be a link to the user's own files by the time it is removed.
// The walk goes through descriptors and never follows a link: a name swapped
// for a link is removed as a link, never entered, and it never leaves the
// tree's mount: a folder mounted inside it, even of the same file system, is
// neither entered nor emptied.

#include <sys/types.h>

#include <QString>

namespace SoftwareUpdate {
namespace detail {

enum class TreeRemoval {
    Removed,
    Missing,
    // A link or a file: left alone.
    NotAFolder,
    // Another user's folder: left alone.
    NotOwned,
    // Partly removed at most.
    Failed
};

// Removes the folder `path` with everything in it when it is a folder (not a
// link) that `owner` owns.
TreeRemoval removeTree(const QString& path, uid_t owner);

// Removes `path` when this process's user owns it.
TreeRemoval removeOwnTree(const QString& path);

}  // namespace detail
}  // namespace SoftwareUpdate
