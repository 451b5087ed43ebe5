#include "converter/viewmodel/detail/conversion_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <system_error>
#include <utility>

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

// The folder holding `path` as the system reaches it, links followed, and the
// file's `name` in it. O_PATH: a folder the user may write to but not list is
// reached too.
quillmark::unique_fd openFolderOf(const QString& path, QByteArray* name) {
    const QFileInfo file(path);
    *name = QFile::encodeName(file.fileName());
    return quillmark::unique_fd(
        ::open(QFile::encodeName(file.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Removes the name `path` while it names the file of `identity`; what else
// stands there is left and logged.
bool removeIdentified(const QString& path, const std::string& identity) {
    QByteArray name;
    const quillmark::unique_fd folder = openFolderOf(path, &name);
    struct stat info;
    // Nothing there: nothing to say.
    if (!folder.valid() || ::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (quillmark::media::reserved_output_id(info) != identity) {
        warn(QStringLiteral("Another file took the place of the output %1: left alone").arg(path));
        return false;
    }
    return ::unlinkat(folder.get(), name.constData(), 0) == 0;
}

// An output known by its name only (a row of a version that kept no
// identity): what stands there is taken for it only where nobody else could
// have put it there.
bool removeByName(const QString& path) {
    QByteArray name;
    struct stat info;
    if (const quillmark::unique_fd reached = openFolderOf(path, &name);
        !reached.valid() || ::fstatat(reached.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    std::error_code error;
    const quillmark::unique_fd folder =
        quillmark::open_trusted_folder(QFile::encodeName(QFileInfo(path).absolutePath()).toStdString(), error);
    if (folder.valid() && ::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
        return ::unlinkat(folder.get(), name.constData(), 0) == 0;
    warn(QStringLiteral("The output %1 of an earlier version is left: it is not a regular file in a folder "
                        "that only this user can change")
             .arg(path));
    return false;
}

}  // namespace

std::shared_ptr<ConversionOutput> ConversionOutput::reserve(const QString& path, bool* folderReached) {
    QByteArray name;
    const quillmark::unique_fd folder = openFolderOf(path, &name);
    if (folderReached)
        *folderReached = folder.valid();
    if (!folder.valid())
        return nullptr;
    // Made new, never through a link planted at the name since it was chosen,
    // and nothing there overwritten.
    const int fd = ::openat(folder.get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    std::string identity = quillmark::media::reserved_output_id(fd);
    if (identity.empty()) {
        ::close(fd);
        return nullptr;
    }
    return std::shared_ptr<ConversionOutput>(new ConversionOutput(path, fd, std::move(identity)));
}

ConversionOutput::ConversionOutput(QString path, int fd, std::string identity)
    : m_path(std::move(path)), m_fd(fd), m_identity(std::move(identity)) {}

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

bool ConversionOutput::removeEarlier(const QString& path, const std::string& identity) {
    return identity.empty() ? removeByName(path) : removeIdentified(path, identity);
}

bool ConversionOutput::removeFile() {
    return removeIdentified(m_path, m_identity);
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
