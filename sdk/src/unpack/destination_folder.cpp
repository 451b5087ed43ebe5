/*
 * Creates folders, files and links below a destination by opening each path component relative to
 * its parent's handle with links refused, never through a joined path. openRoot creates the
 * destination once and keeps rootFd_ for later calls. openParent walks every component but the
 * last from that handle, and makeFolder, createFile and makeLink then act on the last component
 * inside the parent it returns. FolderHandle closes each intermediate handle as the walk moves on,
 * but never rootFd_.
 */
#include "unpack/destination_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quillmark::unpack {

namespace {

std::error_code lastError()
{
    return {errno, std::system_category()};
}

class ThroughLinkCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "unpack"; }
    std::string message(int) const override { return "path passes through a symbolic link"; }
};

// Closes a folder handle when the scope ends, unless it is the destination's own.
class FolderHandle {
public:
    // `keep` is the destination's handle, so reset and the destructor leave it open; release hands
    // the handle over without closing it.
    FolderHandle(int fd, int keep) : fd_(fd), keep_(keep) {}
    ~FolderHandle() { reset(-1); }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    int get() const { return fd_; }
    void reset(int fd)
    {
        if (fd_ >= 0 && fd_ != keep_)
            ::close(fd_);
        fd_ = fd;
    }
    int release()
    {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
    int keep_;
};

// Opens (creating it when missing) the folder `name` inside `parent` without
// following a link at that name.
std::error_code enterFolder(int parent, const std::string& name, int& fd)
{
    // EEXIST is accepted so that an existing folder is reused; anything else at that name is left
    // for openat to refuse.
    if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST)
        return lastError();
    // O_NOFOLLOW refuses a link at the name, and O_DIRECTORY refuses anything but a folder.
    fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        return {};
    const auto error = lastError();
    struct stat info;
    // A link is recognised by its own mode, not by whichever errno openat gave, and is reported as
    // throughLinkError.
    if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        return throughLinkError();
    return error;
}

}  // namespace

std::error_code throughLinkError()
{
    static const ThroughLinkCategory category;
    return {1, category};
}

OutputFile::~OutputFile()
{
    close();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

std::size_t OutputFile::write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        // A short write carries on from where it stopped and EINTR retries, while zero or any
        // other error ends the loop with fewer than `size` bytes done.
        const auto n = ::write(fd_, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// For example, 04777 becomes 0755 and 0666 becomes 0644.
std::error_code OutputFile::setMode(unsigned mode)
{
    // Archives never grant set-id or sticky bits, nor write access to others.
    if (::fchmod(fd_, static_cast<mode_t>(mode & 0755)) != 0)
        return lastError();
    return {};
}

std::error_code OutputFile::close()
{
    if (fd_ < 0)
        return {};
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? std::error_code{} : lastError();
}

DestinationFolder::DestinationFolder(std::string path) : path_(std::move(path)) {}

DestinationFolder::~DestinationFolder()
{
    if (rootFd_ >= 0)
        ::close(rootFd_);
}

std::string DestinationFolder::pathOf(const std::vector<std::string>& parts) const
{
    std::string joined = path_;
    for (const auto& part : parts)
        joined += "/" + part;
    return joined;
}

std::error_code DestinationFolder::openRoot()
{
    if (rootFd_ >= 0)
        return {};
    // The destination itself is the caller's choice and may be reached through links.
    std::string prefix;
    for (std::string::size_type at = 0; at != std::string::npos;) {
        // Searching from at + 1 skips a leading slash, so "/a/b" makes "/a" and then "/a/b"; when
        // find returns npos, substr takes the whole path and the loop ends.
        at = path_.find('/', at + 1);
        prefix = path_.substr(0, at);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return lastError();
    }
    rootFd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return rootFd_ >= 0 ? std::error_code{} : lastError();
}

std::error_code DestinationFolder::openParent(const std::vector<std::string>& parts, int& fd)
{
    if (auto error = openRoot())
        return error;
    // With one part or none the loop does nothing and rootFd_ itself is returned, so callers wrap
    // the result with rootFd_ as the handle to keep.
    FolderHandle folder(rootFd_, rootFd_);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        int next = -1;
        if (auto error = enterFolder(folder.get(), parts[i], next))
            return error;
        folder.reset(next);
    }
    fd = folder.release();
    return {};
}

std::error_code DestinationFolder::openEntryParent(const std::vector<std::string>& parts, int& fd)
{
    // No parts names the destination itself, which a file or a link cannot replace.
    if (parts.empty())
        return std::make_error_code(std::errc::is_a_directory);
    return openParent(parts, fd);
}

std::error_code DestinationFolder::makeFolder(const std::vector<std::string>& parts)
{
    int parentFd = -1;
    if (auto error = openParent(parts, parentFd))
        return error;
    FolderHandle parent(parentFd, rootFd_);
    if (parts.empty())
        return {};
    int fd = -1;
    auto error = enterFolder(parent.get(), parts.back(), fd);
    FolderHandle made(fd, rootFd_);
    return error;
}

std::error_code DestinationFolder::createFile(const std::vector<std::string>& parts, OutputFile& file)
{
    int parentFd = -1;
    if (auto error = openEntryParent(parts, parentFd))
        return error;
    FolderHandle parent(parentFd, rootFd_);
    // O_NOFOLLOW makes a link at the last name fail with ELOOP, which is reported as
    // throughLinkError.
    const int fd = ::openat(parent.get(), parts.back().c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == ELOOP ? throughLinkError() : lastError();
    file = OutputFile(fd);
    // O_NONBLOCK only keeps a FIFO planted at this name from blocking the open.
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return lastError();
    // A FIFO, a device or any other non-regular file at the name is refused and closed.
    if (!S_ISREG(info.st_mode)) {
        file.close();
        return std::make_error_code(std::errc::invalid_argument);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return {};
}

std::error_code DestinationFolder::makeLink(const std::vector<std::string>& parts, const std::string& target)
{
    int parentFd = -1;
    if (auto error = openEntryParent(parts, parentFd))
        return error;
    FolderHandle parent(parentFd, rootFd_);
    const char* name = parts.back().c_str();
    // Flags 0 remove a file or a link but not a folder, so a folder at the name stops with an
    // error; ENOENT means nothing was there.
    if (::unlinkat(parent.get(), name, 0) != 0 && errno != ENOENT)
        return lastError();
    // The target is written as given; nothing here checks where it points.
    if (::symlinkat(target.c_str(), parent.get(), name) != 0)
        return lastError();
    return {};
}

}  // namespace quillmark::unpack
