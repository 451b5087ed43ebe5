#include "base/settings_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "base/refused_places.h"
#include "core/trusted_path.h"

namespace Base {

namespace {

std::string native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Why the settings at `file` are not the program's to keep there; empty when
// they are. A regular file of root's is made the user's on the way.
QString refusalOf(const QString& file) {
    const QFileInfo info(file);
    const QFileInfo folderInfo(info.absolutePath());
    std::error_code error;
    // The folder above is shared by other programs: made when missing, never
    // changed; the settings' own folder is made when missing.
    {
        const quillmark::unique_fd above = quillmark::make_trusted_folder(native(folderInfo.path()), error);
        if (!above.valid())
            return RefusedPlaces::reasonOf(error);
        ::mkdirat(above.get(), QFile::encodeName(folderInfo.fileName()).constData(), 0700);
    }
    std::string name;
    const quillmark::unique_fd folder = quillmark::open_trusted_holder(native(file), name, error);
    if (!folder.valid())
        return RefusedPlaces::reasonOf(error);
    struct stat status;
    if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? QString() : QString::fromStdString(std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a regular file");
    if (status.st_uid == ::geteuid())
        return QString();
    if (status.st_uid != 0)
        return QStringLiteral("it is another user's file");
    // Root's, from a run through sudo that kept the home folder: the user's
    // settings all the same, which Qt could not replace.
    const quillmark::unique_fd rootsFile(
        ::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    std::string contents;
    struct stat opened;
    if (!rootsFile.valid() || ::fstat(rootsFile.get(), &opened) != 0 || opened.st_ino != status.st_ino ||
        !quillmark::read_all(rootsFile.get(), contents))
        return QStringLiteral("root's file cannot be read");
    quillmark::replace_own_file(folder.get(), name, contents, 0600, error);
    return error ? QStringLiteral("root's file cannot be replaced: ") + QString::fromStdString(error.message())
                 : QString();
}

// The private folder of this run's settings, removed at exit.
QByteArray& privatePlace() {
    static QByteArray place;
    return place;
}

void removePrivatePlace() {
    if (!privatePlace().isEmpty())
        QDir(QFile::decodeName(privatePlace())).removeRecursively();
}

// A folder no one else may enter, in the user's runtime folder or else the
// system's temporary one; empty when neither can hold one.
QByteArray makePrivatePlace() {
    QStringList bases;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        bases << runtime;
    bases << QDir::tempPath();
    for (const QString& base : bases) {
        std::error_code error;
        if (!quillmark::open_trusted_folder(native(base), error).valid())
            continue;
        QByteArray pattern = QFile::encodeName(base) + "/" + QFile::encodeName(QCoreApplication::applicationName()) +
                             "-settings-XXXXXX";
        if (::mkdtemp(pattern.data()))
            return pattern;
    }
    return QByteArray();
}

// Points Qt at a private folder for the run, seeded with what the user set up.
void keepForTheRun(const QString& file, const QString& why) {
    const QByteArray place = makePrivatePlace();
    RefusedPlaces::tell(file, why + (place.isEmpty() ? QStringLiteral("; settings are kept in memory for this run only")
                                                     : QStringLiteral("; settings are kept for this run only")));
    // Without one, a path under no folder: Qt keeps the values it is given
    // while the settings object lives, and writes nowhere.
    const QString root = place.isEmpty() ? QStringLiteral("/dev/null/settings") : QFile::decodeName(place);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root);
    if (place.isEmpty())
        return;
    privatePlace() = place;
    std::atexit(removePrivatePlace);

    std::error_code error;
    const quillmark::unique_fd seed = quillmark::open_users_file_for_reading(native(file), error);
    std::string contents;
    if (!seed.valid() || !quillmark::read_all(seed.get(), contents))
        return;
    const QString copy = root + file.mid(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).size());
    const quillmark::unique_fd folder =
        quillmark::make_trusted_folder(native(QFileInfo(copy).absolutePath()), error);
    if (folder.valid())
        quillmark::replace_own_file(folder.get(), native(QFileInfo(copy).fileName()), contents, 0600, error);
}

}  // namespace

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
    const QString file = path();
    const QString why = refusalOf(file);
    if (why.isEmpty())
        return true;
    keepForTheRun(file, why);
    return false;
}

}  // namespace Base
