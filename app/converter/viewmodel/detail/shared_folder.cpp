#include "converter/viewmodel/detail/shared_folder.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace ViewModel {
namespace detail {

namespace {

// Renaming a name takes both writing to the folder and entering it.
constexpr mode_t groupMayRename = S_IWGRP | S_IXGRP;
constexpr mode_t othersMayRename = S_IWOTH | S_IXOTH;
constexpr std::size_t accountBufferSize = 16384;

bool isAnotherUser(uid_t user, uid_t me) {
    return user != me && user != 0;
}

bool isAnotherUser(const char* name, uid_t me) {
    std::vector<char> buffer(accountBufferSize);
    passwd account;
    passwd* found = nullptr;
    int error;
    while ((error = ::getpwnam_r(name, &account, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return error == 0 && found && isAnotherUser(found->pw_uid, me);
}

// Whether someone but `me` and root is in `group`, listed as a member or by
// their primary group; a group that cannot be looked up may hold anyone.
bool hasAnotherMember(gid_t group, uid_t me) {
    std::vector<char> buffer(accountBufferSize);
    struct group entry;
    struct group* found = nullptr;
    int error;
    while ((error = ::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found)
        return true;
    for (char** member = found->gr_mem; *member; ++member) {
        if (isAnotherUser(*member, me))
            return true;
    }

    // The walk over the accounts has one position for the whole process.
    static std::mutex walk;
    std::lock_guard<std::mutex> lock(walk);
    std::vector<char> accountBuffer(accountBufferSize);
    passwd account;
    passwd* next = nullptr;
    bool shared = false;
    ::setpwent();
    while (!shared) {
        error = ::getpwent_r(&account, accountBuffer.data(), accountBuffer.size(), &next);
        if (error == ERANGE) {
            accountBuffer.resize(accountBuffer.size() * 2);
            continue;
        }
        if (error != 0 || !next)
            break;
        shared = next->pw_gid == group && isAnotherUser(next->pw_uid, me);
    }
    ::endpwent();
    return shared;
}

// With an access list of its own, the folder's group bits are the list's
// mask: named users and groups may write through it.
bool hasAccessList(int folder) {
    return ::fgetxattr(folder, "system.posix_acl_access", nullptr, 0) > 0;
}

}  // namespace

bool othersMayRenameIn(int folder) {
    struct stat info;
    if (::fstat(folder, &info) != 0)
        return true;
    const uid_t me = ::geteuid();
    // The owner renames anything in the folder, sticky bit or not.
    if (isAnotherUser(info.st_uid, me))
        return true;
    // Only this user renames this user's files there.
    if (info.st_mode & S_ISVTX)
        return false;
    if ((info.st_mode & othersMayRename) == othersMayRename)
        return true;
    if ((info.st_mode & groupMayRename) != groupMayRename)
        return false;
    return hasAccessList(folder) || hasAnotherMember(info.st_gid, me);
}

}  // namespace detail
}  // namespace ViewModel
