/*
 * tryLock finds the file through filePath, then channelFolder and fileName, opens and checks it,
 * then polls a non-blocking flock until its deadline. The open descriptor is the lock, and closing
 * it in unlock() or the destructor releases it.
 */
#include "base/instance_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <system_error>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "base/refused_places.h"
#include "core/trusted_path.h"

namespace Base {

namespace {

// A real folder of the user's that no one else may enter, on a way that no
// other user could have changed.
bool isPrivateFolder(const QByteArray& path) {
    struct stat info;
    std::error_code error;
    // lstat makes a link in the folder's place fail the S_ISDIR test, and the mode test refuses
    // any group or other bits.
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 && quillmark::open_trusted_folder(path.toStdString(), error).valid();
}

}  // namespace

InstanceLock::~InstanceLock() {
    unlock();
}

InstanceLock::Result InstanceLock::tryLock(const QString& key, int waitMs) {
    // A lock already held answers Acquired for any key without opening anything.
    if (m_fd >= 0)
        return Acquired;
    const QString file = filePath(key);
    if (file.isEmpty())
        return Unavailable;
    // O_NOFOLLOW refuses a link at the name. O_CLOEXEC keeps a started program from inheriting the
    // descriptor, which would keep the flock taken after this process ends.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Unavailable;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return Unavailable;
    }
    const QDeadlineTimer deadline(waitMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // EINTR is retried; any other error than "held" makes the lock unavailable.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return Unavailable;
        }
        if (deadline.hasExpired()) {
            ::close(fd);
            return Held;
        }
        // Polling every 5 ms means a waitMs of 100 tries about 20 times; with 0 there is one try.
        const struct timespec pause { 0, 5 * 1000 * 1000 };
        ::nanosleep(&pause, nullptr);
    }
    m_fd = fd;
    return Acquired;
}

void InstanceLock::unlock() {
    if (m_fd >= 0)
        ::close(m_fd);  // releases the lock; the file stays for the next holder
    m_fd = -1;
}

bool InstanceLock::isLocked() const {
    return m_fd >= 0;
}

QString InstanceLock::filePath(const QString& key) {
    const QString folder = channelFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(fileName(key, QStringLiteral(".lock")));
}

QString InstanceLock::channelFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return QFile::decodeName(runtime);
    // Not in the shared temporary folder: another user could make a name there first.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return QString();
    const QByteArray own = QFile::encodeName(cache) + "/single-instance";
    // An existing one counts only if it passes the check.
    std::error_code error;
    if (!quillmark::open_own_folder(own.toStdString(), error).valid()) {
        RefusedPlaces::tell(QFile::decodeName(own), RefusedPlaces::reasonOf(error));
        return QString();
    }
    // The cache folder must also pass the owner and mode tests.
    return isPrivateFolder(own) ? QFile::decodeName(own) : QString();
}

QString InstanceLock::fileName(const QString& key, const QString& suffix) {
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
    // A digest turns any key, slashes included, into a fixed 40-character hex part, for example
    // "single-instance-1000-<hex>.lock" for user 1000.
    return QStringLiteral("single-instance-%1-%2%3").arg(::geteuid()).arg(digest, suffix);
}

}  // namespace Base
