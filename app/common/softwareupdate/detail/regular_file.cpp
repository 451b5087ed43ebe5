/*
 * Opens a path only once it is known to be a regular file, checking its kind by name before the
 * open and through the descriptor after it. readRegularFile builds on openRegularFile, following
 * links, to read a bounded prefix of such a file.
 */
#include "softwareupdate/detail/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>

namespace SoftwareUpdate {
namespace detail {

int openRegularFile(const QString& path, bool followLink, struct stat* status) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before;
    const int looked = followLink ? ::stat(name.constData(), &before) : ::lstat(name.constData(), &before);
    if (looked != 0)
        return -1;
    if (!S_ISREG(before.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    // Non-blocking, in case the name became a FIFO since: the open itself then returns at once.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(name.constData(), flags);
    if (fd < 0)
        return -1;
    struct stat opened;
    // The kind is checked again on what was actually opened. Clearing the status flags drops
    // O_NONBLOCK, so later reads wait for data. Any failure here reports EINVAL.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    if (status)
        *status = opened;
    return fd;
}

QByteArray readRegularFile(const QString& path, int limit) {
    const int fd = openRegularFile(path, true);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes(limit, Qt::Uninitialized);
    int size = 0;
    while (size < limit) {
        const ssize_t got = ::read(fd, bytes.data() + size, static_cast<size_t>(limit - size));
        // An interrupted read is retried; end of file or an error stops the loop, and what was
        // read so far is kept.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += static_cast<int>(got);
    }
    ::close(fd);
    bytes.truncate(size);
    return bytes;
}

}  // namespace detail
}  // namespace SoftwareUpdate
