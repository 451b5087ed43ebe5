#include "converter/viewmodel/detail/conversion_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <system_error>
#include <utility>

#include <boost/filesystem/path.hpp>

#include <QFile>
#include <QFileInfo>

#include "base/log.h"
#include "core/trusted_path.h"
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

// The folder holding `path`, reached from the root without a link another
// user could have placed, and the file's `name` in it; not valid when the
// folder cannot be reached so.
quillmark::unique_fd openFolderOf(const QString& path, QByteArray* name) {
    const QFileInfo file(path);
    *name = QFile::encodeName(file.fileName());
    const boost::filesystem::path folderPath(QFile::encodeName(file.absolutePath()).toStdString());
    std::error_code error;
    quillmark::unique_fd folder = quillmark::open_trusted_folder(folderPath, error);
    // A folder that is gone says nothing new; one refused on the way is news.
    if (!folder.valid() && error != std::errc::no_such_file_or_directory)
        warn(QStringLiteral("Folder of the output %1 not reached: %2")
                 .arg(path, QString::fromStdString(error.message())));
    return folder;
}

}  // namespace

std::shared_ptr<ConversionOutput> ConversionOutput::reserve(const QString& path) {
    QByteArray name;
    const quillmark::unique_fd folder = openFolderOf(path, &name);
    if (!folder.valid())
        return nullptr;
    // Made new, never through a link planted at the name since it was chosen.
    const int fd = ::openat(folder.get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
    const quillmark::unique_fd folder = openFolderOf(path, &name);
    return folder.valid() && ::unlinkat(folder.get(), name.constData(), 0) == 0;
}

bool ConversionOutput::removeFile() {
    QByteArray name;
    const quillmark::unique_fd folder = openFolderOf(m_path, &name);
    if (!folder.valid())
        return false;
    struct stat info;
    if (::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (info.st_dev != m_device || info.st_ino != m_inode) {
        warn(QStringLiteral("Another file took the place of the output %1: left alone").arg(m_path));
        return false;
    }
    return ::unlinkat(folder.get(), name.constData(), 0) == 0;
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
