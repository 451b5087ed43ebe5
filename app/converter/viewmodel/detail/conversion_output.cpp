#include "converter/viewmodel/detail/conversion_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <utility>

#include <QFile>
#include <QFileInfo>

#include "base/log.h"
#include "converter/viewmodel/detail/shared_folder.h"
#include "media/reserved_output.h"

namespace ViewModel {
namespace detail {

namespace {

struct Pending {
    std::mutex mutex;
    std::condition_variable allEnded;
    int count = 0;
};

Pending& pending() {
    // Never destroyed: jobs may still end while the process exits.
    static Pending* const instance = new Pending;
    return *instance;
}

void warn(const QString& message) {
    Base::Log::warning(QStringLiteral("MediaItem"), message);
}

void warnLeft(const QString& path) {
    warn(QStringLiteral("Output %1 left as it is: others may rename files in its folder").arg(path));
}

// The folder holding `path`, open, and the file's `name` in it; -1 when the
// folder cannot be opened.
int openFolderOf(const QString& path, QByteArray* name) {
    const QFileInfo file(path);
    *name = QFile::encodeName(file.fileName());
    return ::open(QFile::encodeName(file.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

std::shared_ptr<ConversionOutput> ConversionOutput::reserve(const QString& path) {
    // Made new, never through a link planted at the name since it was chosen.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::shared_ptr<ConversionOutput>(new ConversionOutput(path, fd, info.st_dev, info.st_ino));
}

ConversionOutput::ConversionOutput(QString path, int fd, dev_t device, ino_t inode)
    : m_path(std::move(path)),
      m_fd(fd),
      m_identity(quillmark::media::reserved_output_id(fd)),
      m_device(device),
      m_inode(inode) {}

ConversionOutput::~ConversionOutput() {
    closeFile();
}

QString ConversionOutput::path() const {
    return m_path;
}

std::string ConversionOutput::identity() const {
    return m_identity;
}

void ConversionOutput::jobEnded(bool finished) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_ended)
        return;
    m_ended = true;
    if (!finished || m_abandoned)
        removeFile();
    closeFile();
    if (!m_abandoned)
        return;
    Pending& jobs = pending();
    std::lock_guard<std::mutex> pendingLock(jobs.mutex);
    if (--jobs.count == 0)
        jobs.allEnded.notify_all();
}

void ConversionOutput::abandon() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_abandoned)
        return;
    m_abandoned = true;
    if (m_ended) {
        removeFile();
        return;
    }
    Pending& jobs = pending();
    std::lock_guard<std::mutex> pendingLock(jobs.mutex);
    ++jobs.count;
}

bool ConversionOutput::remove() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return removeFile();
}

bool ConversionOutput::removeEarlier(const QString& path) {
    QByteArray name;
    const int folder = openFolderOf(path, &name);
    if (folder < 0)
        return false;
    bool removed = false;
    if (othersMayRenameIn(folder))
        warnLeft(path);
    else
        removed = ::unlinkat(folder, name.constData(), 0) == 0;
    ::close(folder);
    return removed;
}

bool ConversionOutput::removeFile() {
    QByteArray name;
    const int folder = openFolderOf(m_path, &name);
    if (folder < 0)
        return false;
    bool removed = false;
    if (othersMayRenameIn(folder)) {
        // The name may name another of this user's files by the time it is
        // unlinked: only the file itself is reached, and the name stays.
        if (emptyFile(folder, name))
            warn(QStringLiteral("Output %1 emptied and left: others may rename files in its folder").arg(m_path));
        else
            warnLeft(m_path);
    } else {
        struct stat info;
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (isReservation(info))
                removed = ::unlinkat(folder, name.constData(), 0) == 0;
            else
                warn(QStringLiteral("Another file took the place of the output %1: left alone").arg(m_path));
        }
    }
    ::close(folder);
    return removed;
}

bool ConversionOutput::emptyFile(int folder, const QByteArray& name) const {
    if (m_fd >= 0)
        return ::ftruncate(m_fd, 0) == 0;
    // Closed once the job ended: opened again, and emptied only when what the
    // name gave is the file itself.
    const int fd = ::openat(folder, name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    const bool emptied =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && isReservation(info) && ::ftruncate(fd, 0) == 0;
    ::close(fd);
    return emptied;
}

bool ConversionOutput::isReservation(const struct stat& info) const {
    return info.st_dev == m_device && info.st_ino == m_inode;
}

void ConversionOutput::closeFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool ConversionOutput::waitForAbandonedJobs(int msecs) {
    Pending& jobs = pending();
    std::unique_lock<std::mutex> lock(jobs.mutex);
    return jobs.allEnded.wait_for(lock, std::chrono::milliseconds(msecs), [&jobs] { return jobs.count == 0; });
}

}  // namespace detail
}  // namespace ViewModel
