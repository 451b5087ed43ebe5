#include "softwareupdate/detail/tree_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/file_system.h"
#include "core/trusted_path.h"
#include "softwareupdate/detail/regular_file.h"

namespace SoftwareUpdate {
namespace detail {

namespace {

// Permission bits only: a set-user-ID bit never travels with a copy.
constexpr mode_t copiedModes = 0777;

QString failure(const QString& what, const QString& path) {
    return what + QLatin1Char(' ') + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// The copy at `target`, or behind the descriptor `fd` when there is one, to
// the owner that `owner` gives the entry `source`: false on a refusal that is
// an error.
bool giveOwner(int fd, const QString& target, const struct stat& source, const Ownership& owner) {
    const uid_t user = owner.fromSource ? source.st_uid : owner.user;
    const gid_t group = owner.fromSource ? source.st_gid : owner.group;
    const int given =
        fd >= 0 ? ::fchown(fd, user, group) : ::lchown(QFile::encodeName(target).constData(), user, group);
    return given == 0 || ::geteuid() != 0;
}

bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

QString copyFile(const QString& source, const QString& target, const Ownership& owner) {
    struct stat status;
    const int from = openRegularFile(source, false, &status);
    if (from < 0)
        return failure(QStringLiteral("can't read"), source);
    const int to = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (to < 0) {
        const QString error = failure(QStringLiteral("can't create"), target);
        ::close(from);
        return error;
    }
    char buffer[64 * 1024];
    bool copied = true;
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            break;
        if (got < 0 || !writeAll(to, buffer, got)) {
            copied = false;
            break;
        }
    }
    // The owner before the modes: a change of owner may clear mode bits.
    copied = copied && giveOwner(to, target, status, owner) && ::fchmod(to, status.st_mode & copiedModes) == 0;
    const QString error = copied ? QString() : failure(QStringLiteral("can't copy to"), target);
    ::close(from);
    if (::close(to) != 0 && error.isEmpty())
        return failure(QStringLiteral("can't copy to"), target);
    return error;
}

QString copyFolder(const QString& source, const struct stat& status, const QString& target, const Ownership& owner) {
    // Open to no one until it is whole; its owner and modes given through a
    // descriptor, never through whatever stands at the name by then.
    const QByteArray name = QFile::encodeName(target);
    if (::mkdir(name.constData(), 0700) != 0)
        return failure(QStringLiteral("can't create"), target);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failure(QStringLiteral("can't open"), target);
    const quillmark::unique_fd folder(fd);
    const QDir from(source);
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : from.entryList(filter)) {
        const QString error = copyEntry(from.filePath(name), QDir(target).filePath(name), owner);
        if (!error.isEmpty())
            return error;
    }
    if (!giveOwner(folder.get(), target, status, owner))
        return failure(QStringLiteral("can't give the owner of ") + source + QStringLiteral(" to"), target);
    if (::fchmod(folder.get(), status.st_mode & copiedModes) != 0)
        return failure(QStringLiteral("can't set the modes of"), target);
    return QString();
}

}  // namespace

QString copyEntry(const QString& source, const QString& target, const Ownership& owner) {
    struct stat status;
    if (::lstat(QFile::encodeName(source).constData(), &status) != 0)
        return failure(QStringLiteral("can't read"), source);
    if (S_ISLNK(status.st_mode)) {
        // Never read through: the base library copies the link's text.
        if (!Base::FileSystem::copy(source, target, false, false))
            return QStringLiteral("can't copy the link ") + source;
        if (!giveOwner(-1, target, status, owner))
            return failure(QStringLiteral("can't give the owner of ") + source + QStringLiteral(" to"), target);
        return QString();
    }
    if (S_ISDIR(status.st_mode))
        return copyFolder(source, status, target, owner);
    if (S_ISREG(status.st_mode))
        return copyFile(source, target, owner);
    return QStringLiteral("not a file, folder or link: ") + source;
}

}  // namespace detail
}  // namespace SoftwareUpdate
