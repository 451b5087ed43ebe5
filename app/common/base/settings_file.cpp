#include "base/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "base/file_system.h"
#include "core/trusted_path.h"

namespace Base {

QString SettingsFile::path() {
    // As QSettings names it.
    const QString organization = QCoreApplication::organizationName().isEmpty()
                                     ? QStringLiteral("Unknown Organization")
                                     : QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName().isEmpty() ? organization
                                                                              : QCoreApplication::applicationName();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + organization +
           QLatin1Char('/') + application + QStringLiteral(".conf");
}

bool SettingsFile::secure() {
    const QFileInfo file(path());
    std::error_code error;
    const bool folderMade =
        quillmark::make_trusted_folder(QFile::encodeName(QFileInfo(file.absolutePath()).path()).toStdString(), error)
            .valid() &&
        FileSystem::makePrivateFolder(file.absolutePath());
    const quillmark::unique_fd folder =
        folderMade ? quillmark::open_trusted_folder(QFile::encodeName(file.absolutePath()).toStdString(), error)
                   : quillmark::unique_fd();
    if (!folder.valid()) {
        qWarning("The settings' folder %s is not the user's own.", qPrintable(file.absolutePath()));
        return false;
    }
    const QByteArray name = QFile::encodeName(file.fileName());
    struct stat info;
    if (::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return true;
    const bool own = S_ISLNK(info.st_mode)
                         ? (info.st_uid == ::geteuid() || info.st_uid == 0) && quillmark::is_trusted_folder(folder.get())
                         : S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
    if (own)
        return true;
    quillmark::replace_own_file(folder.get(), name.toStdString(), std::string(), 0600, error);
    qWarning("%s was put there by another user: replaced by empty settings%s.", qPrintable(file.filePath()),
             error ? " (failed)" : "");
    return !error;
}

}  // namespace Base
