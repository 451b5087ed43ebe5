#include "softwareupdate/detail/update_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include "base/file_system.h"

namespace SoftwareUpdate {
namespace detail {

QString tempDirectory() {
    const QString location = Base::FileSystem::location(QStandardPaths::AppDataLocation, true, false);
    return location.isEmpty() ? QString() : QDir(location).filePath(QStringLiteral("SoftwareUpdate"));
}

namespace {

// Whole folders only: "/home/ann" stays in "/home/anna".
void replaceFolder(QString& text, const QString& folder, const QString& placeholder) {
    if (folder.size() < 2)
        return;
    const QString followedByEnd = QStringLiteral("(?=/|\\s|$|[\"',;:)\\]])");
    text.replace(QRegularExpression(QRegularExpression::escape(folder) + followedByEnd), placeholder);
}

}  // namespace

QString withoutUserFolders(QString text) {
    // The update folder lies in the home folder: it goes first.
    replaceFolder(text, tempDirectory(), QStringLiteral("<update folder>"));
    replaceFolder(text, QDir::homePath(), QStringLiteral("~"));
    return text;
}

// Trying is the only answer that also covers read-only mounts and ACLs. A
// FIFO or a link in the probe's place is not written through: the open
// returns at once, and the answer is that rights are needed.
bool needAdmin() {
    const QByteArray probe =
        QFile::encodeName(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("check.write")));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    struct stat status;
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    if (!regular)
        return true;
    ::unlink(probe.constData());
    return false;
}

}  // namespace detail
}  // namespace SoftwareUpdate
