#include "core/trusted_path.h"

#include <endian.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <vector>

namespace quillmark {

void unique_fd::reset(int fd) noexcept {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

namespace {

// As many links as the kernel follows in one path.
constexpr int maxLinks = 40;

std::error_code lastError() {
    return std::error_code(errno, std::generic_category());
}

std::error_code notPermitted() {
    return std::make_error_code(std::errc::operation_not_permitted);
}

// Whether `name` is one entry of a folder; sets `error` when it is not.
bool isPlainName(const std::string& name, std::error_code& error) {
    if (!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos)
        return true;
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
}

bool isUserOrRoot(uid_t uid) {
    return uid == ::geteuid() || uid == 0;
}

// The password and group databases by number, with buffers grown as asked.
template <class Entry, class Key, class Lookup>
bool lookUp(Key key, Lookup lookup, Entry& entry, std::vector<char>& buffer) {
    buffer.resize(1024);
    for (;;) {
        Entry* found = nullptr;
        const int result = lookup(key, &entry, buffer.data(), buffer.size(), &found);
        if (result == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return result == 0 && found != nullptr;
    }
}

// The password and group databases are walked with one shared position each;
// one lock keeps the walks apart.
std::mutex& databaseWalk() {
    static std::mutex mutex;
    return mutex;
}

// Calls `visit` with each entry of a database walked by `next` until it
// returns true; false when the walk ended without that or could not be read.
template <class Entry, class Next, class Visit>
bool anyEntry(Next next, Visit visit) {
    Entry entry;
    std::vector<char> buffer(4096);
    for (;;) {
        Entry* found = nullptr;
        const int result = next(&entry, buffer.data(), buffer.size(), &found);
        if (result == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (result != 0 || found == nullptr)
            return false;
        if (visit(entry))
            return true;
    }
}

bool isOtherUserName(const char* name) {
    struct passwd entry;
    std::vector<char> buffer;
    return !lookUp(name, ::getpwnam_r, entry, buffer) || entry.pw_uid != ::geteuid();
}

// Whether `gid` is the user's own private group: the user's primary group,
// no other account's primary group, listing no one else, and the only group
// entry with that number. Membership counts as the kernel sees it, by number:
// any other group is shared.
bool isOwnPrivateGroup(gid_t gid) {
    struct passwd user;
    std::vector<char> buffer;
    if (!lookUp(::geteuid(), ::getpwuid_r, user, buffer) || user.pw_gid != gid)
        return false;
    std::lock_guard<std::mutex> lock(databaseWalk());
    ::setpwent();
    const bool otherPrimary = anyEntry<struct passwd>(::getpwent_r, [gid](const struct passwd& entry) {
        return entry.pw_gid == gid && entry.pw_uid != ::geteuid();
    });
    ::endpwent();
    if (otherPrimary)
        return false;
    int entries = 0;
    ::setgrent();
    const bool shared = anyEntry<struct group>(::getgrent_r, [gid, &entries](const struct group& entry) {
        if (entry.gr_gid != gid)
            return false;
        if (++entries > 1)
            return true;
        for (char** member = entry.gr_mem; member && *member; ++member) {
            if (isOtherUserName(*member))
                return true;
        }
        return false;
    });
    ::endgrent();
    return !shared;
}

bool isSharedGroup(gid_t gid) {
    return !isOwnPrivateGroup(gid);
}

enum class AccessList { None, Private, Shared };

// The folder's access list attribute, however long; false with errno set when
// there is none or it cannot be read.
bool readAccessList(int folder, std::vector<unsigned char>& list) {
    static const char name[] = "system.posix_acl_access";
    const std::string self = "/proc/self/fd/" + std::to_string(folder);
    // A folder open only as a place (O_PATH) has its attributes read by name.
    const auto read = [&](void* data, std::size_t size) {
        const ssize_t got = ::fgetxattr(folder, name, data, size);
        return got < 0 && errno == EBADF ? ::getxattr(self.c_str(), name, data, size) : got;
    };
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return false;
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = read(list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

// The folder's access list, when it has one: shared when it lets another user
// or a shared group write.
AccessList accessListOf(int folder, gid_t owningGroup) {
    std::vector<unsigned char> list;
    if (!readAccessList(folder, list))
        return errno == ENODATA || errno == ENOTSUP ? AccessList::None : AccessList::Shared;

    constexpr std::size_t header = 4, entrySize = 8;
    constexpr std::uint16_t user = 0x02, groupObject = 0x04, group = 0x08, mask = 0x10, other = 0x20, write = 0x02;
    if (list.size() < header || (list.size() - header) % entrySize != 0)
        return AccessList::Shared;
    struct Entry {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    };
    std::vector<Entry> entries;
    std::uint16_t masked = 0x07;
    for (std::size_t at = header; at < list.size(); at += entrySize) {
        Entry entry;
        std::memcpy(&entry.tag, &list[at], 2);
        std::memcpy(&entry.permissions, &list[at + 2], 2);
        std::memcpy(&entry.id, &list[at + 4], 4);
        entry.tag = le16toh(entry.tag);
        entry.permissions = le16toh(entry.permissions);
        entry.id = le32toh(entry.id);
        if (entry.tag == mask)
            masked = entry.permissions;
        entries.push_back(entry);
    }
    for (const Entry& entry : entries) {
        if (entry.tag == other && (entry.permissions & write))
            return AccessList::Shared;
        if (!(entry.permissions & masked & write))
            continue;
        if ((entry.tag == user && entry.id != ::geteuid()) || (entry.tag == groupObject && isSharedGroup(owningGroup)) ||
            (entry.tag == group && isSharedGroup(entry.id)))
            return AccessList::Shared;
    }
    return AccessList::Private;
}

unique_fd openRoot(std::error_code& error) {
    unique_fd root(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid())
        error = lastError();
    return root;
}

// A folder without read permission is still a place to go through.
int openFolderAt(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        return ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd;
}

void splitInto(const std::string& path, std::deque<std::string>& pending) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    pending.insert(pending.begin(), parts.begin(), parts.end());
}

bool readLink(int folder, const std::string& name, std::string& target) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return false;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// How a walk judges what it meets.
enum class Rule {
    // The program's own places: every folder on the way lets no other user
    // change the entry the walk takes in it, and the folder reached lets no
    // other user change its own entries.
    Whole,
    // What the user set up, read and never written: every folder and link on
    // the way is the user's or root's, wherever it stands.
    UsersOwn,
};

bool isTrustedFolder(int folder, const struct stat& info);

// Whether the entry `entry` of the folder `holder` (its status `holderInfo`)
// is one no other user could have placed, replaced or renamed there.
bool holdsSafely(int holder, const struct stat& holderInfo, const struct stat& entry) {
    if (!isTrustedFolder(holder, holderInfo))
        return false;
    // In a sticky folder only an entry's owner (or the folder's) may rename it.
    if (holderInfo.st_mode & S_ISVTX)
        return isUserOrRoot(entry.st_uid);
    // A link no one else may change could still be another user's, placed by root.
    return !S_ISLNK(entry.st_mode) || isUserOrRoot(entry.st_uid);
}

bool allows(Rule rule, int holder, const struct stat& entry) {
    if (rule == Rule::UsersOwn)
        return isUserOrRoot(entry.st_uid);
    struct stat holderInfo;
    return ::fstat(holder, &holderInfo) == 0 && holdsSafely(holder, holderInfo, entry);
}

struct Walk {
    Rule rule;
    bool makeMissing;
    int links = 0;
};

// Goes through `pending` from `current`, entering folders and following links
// as `walk.rule` allows; the folder reached, or an invalid one with `error` set.
unique_fd walkFrom(unique_fd current, std::deque<std::string> pending, Walk& walk, std::error_code& error) {
    bool made = false;
    while (!pending.empty()) {
        const std::string name = pending.front();
        unique_fd next(openFolderAt(current.get(), name.c_str()));
        if (next.valid()) {
            // ".." leads back to a folder the walk has judged on its way down.
            struct stat entered;
            if (name != ".." && (::fstat(next.get(), &entered) != 0 || !allows(walk.rule, current.get(), entered))) {
                error = notPermitted();
                return unique_fd();
            }
            pending.pop_front();
            current = std::move(next);
            made = false;
            continue;
        }
        const int failure = errno;
        if (failure == ENOENT && walk.makeMissing && !made) {
            // Made, or made by someone else meanwhile: either way looked at again.
            if (::mkdirat(current.get(), name.c_str(), 0700) == 0 || errno == EEXIST) {
                made = true;
                continue;
            }
            error = lastError();
            return unique_fd();
        }
        struct stat link;
        if ((failure != ELOOP && failure != ENOTDIR) ||
            ::fstatat(current.get(), name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode)) {
            error = std::error_code(failure, std::generic_category());
            return unique_fd();
        }
        if (++walk.links > maxLinks) {
            error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            return unique_fd();
        }
        if (!allows(walk.rule, current.get(), link)) {
            error = notPermitted();
            return unique_fd();
        }
        std::string target;
        if (!readLink(current.get(), name, target)) {
            error = lastError();
            return unique_fd();
        }
        pending.pop_front();
        if (!target.empty() && target.front() == '/') {
            current = openRoot(error);
            if (!current.valid())
                return current;
        }
        splitInto(target, pending);
        made = false;
    }
    // The program's own place: what it puts there stays as it left it.
    if (walk.rule == Rule::Whole && !is_trusted_folder(current.get())) {
        error = notPermitted();
        return unique_fd();
    }
    return current;
}

unique_fd walk(const boost::filesystem::path& path, Walk& walk, std::error_code& error) {
    error.clear();
    const std::string text = path.string();
    if (text.empty() || text.front() != '/') {
        error = std::make_error_code(std::errc::invalid_argument);
        return unique_fd();
    }
    unique_fd root = openRoot(error);
    if (!root.valid())
        return root;
    std::deque<std::string> pending;
    splitInto(text, pending);
    return walkFrom(std::move(root), std::move(pending), walk, error);
}

unique_fd walk(const boost::filesystem::path& path, Rule rule, bool makeMissing, std::error_code& error) {
    Walk state{rule, makeMissing};
    return walk(path, state, error);
}

// The folder that holds the file at the absolute `path` once the links at its
// name are followed as `rule` allows, and the file's own name there in `name`.
unique_fd openHolderOf(const boost::filesystem::path& path, Rule rule, std::string& name, std::error_code& error) {
    name = path.filename().string();
    if (!isPlainName(name, error))
        return unique_fd();
    Walk state{rule, false};
    unique_fd folder = walk(path.parent_path(), state, error);
    while (folder.valid()) {
        struct stat entry;
        if (::fstatat(folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(entry.st_mode))
            return folder;
        std::string target;
        if (++state.links > maxLinks) {
            error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            return unique_fd();
        }
        if (!allows(rule, folder.get(), entry)) {
            error = notPermitted();
            return unique_fd();
        }
        if (!readLink(folder.get(), name, target)) {
            error = lastError();
            return unique_fd();
        }
        std::deque<std::string> pending;
        splitInto(target, pending);
        if (pending.empty() || pending.back() == "..") {
            error = std::make_error_code(std::errc::invalid_argument);
            return unique_fd();
        }
        name = pending.back();
        pending.pop_back();
        if (target.front() == '/') {
            folder = openRoot(error);
            if (!folder.valid())
                return folder;
        }
        folder = walkFrom(std::move(folder), std::move(pending), state, error);
    }
    return folder;
}

bool isOwnRegularFile(int fd, std::error_code& error) {
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        error = lastError();
        return false;
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1) {
        error = notPermitted();
        return false;
    }
    return true;
}

// The folder of the absolute file `path`, and the file's name in it.
unique_fd openFolderOf(const boost::filesystem::path& path, std::string& name, std::error_code& error) {
    name = path.filename().string();
    if (!isPlainName(name, error))
        return unique_fd();
    return open_trusted_folder(path.parent_path(), error);
}

bool writeAll(int fd, const std::string& contents) {
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t count = ::write(fd, contents.data() + written, contents.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

bool read_all(int fd, std::string& contents) {
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        contents.append(buffer, static_cast<std::size_t>(count));
    }
}

std::string unguessable_suffix() {
    // Straight from the system's random source: a generator seeded once would
    // let the names a user can see in a shared folder tell the next ones.
    thread_local std::random_device source;
    char suffix[9];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(source()));
    return suffix;
}

namespace {

bool isTrustedFolder(int folder, const struct stat& info) {
    if (!S_ISDIR(info.st_mode) || !isUserOrRoot(info.st_uid))
        return false;
    // Only an entry's owner (or the folder's) may remove or rename it there.
    if (info.st_mode & S_ISVTX)
        return true;
    if (info.st_mode & S_IWOTH)
        return false;
    // With an access list the group bits are its mask; the list tells who writes.
    switch (accessListOf(folder, info.st_gid)) {
    case AccessList::Shared:
        return false;
    case AccessList::Private:
        return true;
    case AccessList::None:
        break;
    }
    return !(info.st_mode & S_IWGRP) || isOwnPrivateGroup(info.st_gid);
}

}  // namespace

bool is_trusted_folder(int folder) {
    struct stat info;
    return ::fstat(folder, &info) == 0 && isTrustedFolder(folder, info);
}

unique_fd open_trusted_folder(const boost::filesystem::path& path, std::error_code& error) {
    return walk(path, Rule::Whole, false, error);
}

unique_fd make_trusted_folder(const boost::filesystem::path& path, std::error_code& error) {
    return walk(path, Rule::Whole, true, error);
}

unique_fd open_trusted_holder(const boost::filesystem::path& path, std::string& name, std::error_code& error) {
    return openHolderOf(path, Rule::Whole, name, error);
}

unique_fd open_users_file_for_reading(const boost::filesystem::path& path, std::error_code& error) {
    std::string name;
    const unique_fd folder = openHolderOf(path, Rule::UsersOwn, name, error);
    if (!folder.valid())
        return unique_fd();
    unique_fd file(::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    if (!file.valid()) {
        error = lastError();
        return file;
    }
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || !isUserOrRoot(info.st_uid) ||
        (info.st_mode & S_IWOTH) || ((info.st_mode & S_IWGRP) && !isOwnPrivateGroup(info.st_gid))) {
        error = notPermitted();
        return unique_fd();
    }
    ::fcntl(file.get(), F_SETFL, 0);
    return file;
}

unique_fd open_own_folder(int folder, const std::string& name, std::error_code& error, bool make) {
    error.clear();
    if (!isPlainName(name, error))
        return unique_fd();
    if (make && ::mkdirat(folder, name.c_str(), 0700) != 0 && errno != EEXIST) {
        error = lastError();
        return unique_fd();
    }
    unique_fd own(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!own.valid()) {
        error = errno == ELOOP || errno == ENOTDIR ? notPermitted() : lastError();
        return own;
    }
    struct stat info;
    if (::fstat(own.get(), &info) != 0) {
        error = lastError();
        return unique_fd();
    }
    if (info.st_uid != ::geteuid() || !isTrustedFolder(own.get(), info)) {
        error = notPermitted();
        return unique_fd();
    }
    return own;
}

unique_fd open_own_folder(const boost::filesystem::path& path, std::error_code& error) {
    const std::string name = path.filename().string();
    if (!isPlainName(name, error))
        return unique_fd();
    const unique_fd parent = make_trusted_folder(path.parent_path(), error);
    if (!parent.valid())
        return unique_fd();
    return open_own_folder(parent.get(), name, error);
}

unique_fd open_own_file_for_append(int folder, const std::string& name, mode_t mode, std::error_code& error) {
    error.clear();
    if (!isPlainName(name, error))
        return unique_fd();
    // Non-blocking: a pipe in the file's place must not hold the program up.
    unique_fd file(::openat(folder, name.c_str(),
                            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, mode));
    if (!file.valid()) {
        error = errno == ELOOP ? notPermitted() : lastError();
        return file;
    }
    if (!isOwnRegularFile(file.get(), error))
        return unique_fd();
    ::fcntl(file.get(), F_SETFL, O_APPEND);
    return file;
}

unique_fd open_own_file_for_append(const boost::filesystem::path& path, mode_t mode, std::error_code& error) {
    std::string name;
    const unique_fd folder = openFolderOf(path, name, error);
    if (!folder.valid())
        return unique_fd();
    return open_own_file_for_append(folder.get(), name, mode, error);
}

unique_fd open_own_file_for_reading(int folder, const std::string& name, std::error_code& error) {
    error.clear();
    if (!isPlainName(name, error))
        return unique_fd();
    unique_fd file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
        error = errno == ELOOP ? notPermitted() : lastError();
        return file;
    }
    struct stat info;
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        error = notPermitted();
        return unique_fd();
    }
    ::fcntl(file.get(), F_SETFL, 0);
    return file;
}

void replace_own_file(int folder, const std::string& name, const std::string& contents, mode_t mode,
                      std::error_code& error) {
    error.clear();
    if (!isPlainName(name, error))
        return;
    std::string temporary;
    unique_fd file;
    for (int attempt = 0; attempt < 16 && !file.valid(); ++attempt) {
        temporary = "." + name + "." + unguessable_suffix();
        file.reset(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!file.valid() && errno != EEXIST)
            break;
    }
    if (!file.valid()) {
        error = lastError();
        return;
    }
    // The mode asked for, whatever the process's mask.
    const bool written = ::fchmod(file.get(), mode) == 0 && writeAll(file.get(), contents) && ::fsync(file.get()) == 0;
    if (!written) {
        error = lastError();
        file.reset();
        ::unlinkat(folder, temporary.c_str(), 0);
        return;
    }
    file.reset();
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        error = lastError();
        ::unlinkat(folder, temporary.c_str(), 0);
    }
}

void replace_own_file(const boost::filesystem::path& path, const std::string& contents, mode_t mode,
                      std::error_code& error) {
    std::string name;
    const unique_fd folder = openFolderOf(path, name, error);
    if (folder.valid())
        replace_own_file(folder.get(), name, contents, mode, error);
}

}  // namespace quillmark
