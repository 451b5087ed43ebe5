#include "base/instance_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace Base {

InstanceLock::~InstanceLock() {
    if (m_fd >= 0)
        ::close(m_fd);  // releases the lock; the file stays for the next holder
}

InstanceLock::Result InstanceLock::tryLock(const QString& key) {
    if (m_fd >= 0)
        return Acquired;
    const QByteArray path = QFile::encodeName(filePath(key));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Held : Unavailable;
    }
    m_fd = fd;
    return Acquired;
}

bool InstanceLock::isLocked() const {
    return m_fd >= 0;
}

QString InstanceLock::filePath(const QString& key) {
    const QString name = QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(QStringLiteral("single-instance-%1.lock").arg(name));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("single-instance-%1-%2.lock").arg(getuid()).arg(name));
}

}  // namespace Base
