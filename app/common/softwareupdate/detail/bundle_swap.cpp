#include "softwareupdate/detail/bundle_swap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "core/trusted_path.h"
#include "softwareupdate/detail/tree_copy.h"
#include "softwareupdate/detail/tree_removal.h"

namespace SoftwareUpdate {
namespace detail {

namespace {

QString systemError(const QString& what, int error) {
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// Files of the installed tree that the new one lacks are kept, as a merge
// would keep them, with their own owner, group and modes; existing entries of
// the new tree win. The error text.
QString addMissing(const QString& from, const QString& to) {
    const QDir source(from);
    const QDir target(to);
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : source.entryInfoList(filter)) {
        const QString path = target.filePath(entry.fileName());
        const QFileInfo existing(path);
        QString error;
        if (!existing.exists() && !existing.isSymLink())
            error = copyEntry(entry.filePath(), path, Ownership::ofSources());
        else if (entry.isDir() && !entry.isSymLink() && existing.isDir() && !existing.isSymLink())
            error = addMissing(entry.filePath(), path);
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

// Both names stay taken at every moment where the file system can exchange
// them; elsewhere the old tree is moved aside and moved back on failure.
int exchange(const QString& staged, const QString& installed, const QString& aside) {
    if (::renameat2(AT_FDCWD, native(staged).constData(), AT_FDCWD, native(installed).constData(),
                    RENAME_EXCHANGE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::rename(native(installed).constData(), native(aside).constData()) != 0)
        return errno;
    if (::rename(native(staged).constData(), native(installed).constData()) != 0) {
        const int error = errno;
        ::rename(native(aside).constData(), native(installed).constData());
        return error;
    }
    // The old tree under the staging name, like after an exchange; when this
    // fails its name still starts like a staging folder's.
    ::rename(native(aside).constData(), native(staged).constData());
    return 0;
}

}  // namespace

BundleSwap::BundleSwap(const QString& installed, Step step)
    : m_installed(QDir::cleanPath(QFileInfo(installed).absoluteFilePath())), m_step(std::move(step)) {}

bool BundleSwap::writable() const {
    const QFileInfo bundle(m_installed);
    return ::access(native(bundle.absolutePath()).constData(), W_OK | X_OK) == 0 &&
           ::access(native(m_installed).constData(), W_OK | X_OK) == 0;
}

QString BundleSwap::stagingPrefix() const {
    const QFileInfo bundle(m_installed);
    return QLatin1Char('.') + bundle.fileName() + QStringLiteral(".update-");
}

void BundleSwap::report(const QString& text) const {
    if (m_step)
        m_step(text);
}

void BundleSwap::removeLeftovers() const {
    const QDir parent = QFileInfo(m_installed).absoluteDir();
    const auto filter = QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    // Other users' folders are summed up: anyone who may write beside the
    // bundle can make thousands, and each start would log them all again.
    int othersFolders = 0;
    for (const QString& name : parent.entryList({stagingPrefix() + QLatin1Char('*')}, filter)) {
        switch (removeOwnTree(parent.filePath(name))) {
        case TreeRemoval::Removed:
            report(QStringLiteral("removed leftover ") + name);
            break;
        case TreeRemoval::NotOwned:
            ++othersFolders;
            break;
        case TreeRemoval::Missing:
        case TreeRemoval::NotAFolder:
            break;
        case TreeRemoval::Failed:
            report(QStringLiteral("can't remove leftover ") + name);
            break;
        }
    }
    if (othersFolders > 0)
        report(QStringLiteral("other users' staging folders left alone: %1").arg(othersFolders));
}

QString BundleSwap::replaceWith(const QString& source, const QString& executable) const {
    struct stat installed;
    if (::lstat(native(m_installed).constData(), &installed) != 0 || !S_ISDIR(installed.st_mode))
        return QStringLiteral("no installed bundle at ") + m_installed;
    removeLeftovers();

    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString staged = QDir(QFileInfo(m_installed).absolutePath()).filePath(stagingPrefix() + id);
    report(QStringLiteral("staging in ") + staged);
    std::error_code walk;
    const quillmark::unique_fd parent =
        quillmark::open_trusted_folder(native(QFileInfo(m_installed).absolutePath()).toStdString(), walk);
    if (!parent.valid())
        return systemError(QStringLiteral("can't open the folder of ") + m_installed, walk.value());
    const QByteArray stagedName = native(QFileInfo(staged).fileName());
    if (::mkdirat(parent.get(), stagedName.constData(), 0700) != 0)
        return systemError(QStringLiteral("can't create ") + staged, errno);
    // Its owner and modes are given through this descriptor: by then another
    // user beside the bundle could have put a link in the name's place.
    const quillmark::unique_fd stagedFolder =
        quillmark::open_own_folder(parent.get(), stagedName.toStdString(), walk, false);
    if (!stagedFolder.valid())
        return systemError(QStringLiteral("can't open ") + staged, walk.value());

    uid_t stagedOwner = ::geteuid();
    auto discard = [&staged, &stagedOwner](const QString& error) {
        removeTree(staged, stagedOwner);
        return error;
    };
    // The release's files are the installed tree's owner's: with administrator
    // rights they would otherwise become root's, and the owner locked out of them.
    const Ownership release = Ownership::of(installed.st_uid, installed.st_gid);
    const QDir from(source);
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : from.entryList(filter)) {
        const QString error = copyEntry(from.filePath(name), QDir(staged).filePath(name), release);
        if (!error.isEmpty())
            return discard(error);
    }
    const QString kept = addMissing(m_installed, staged);
    if (!kept.isEmpty())
        return discard(QStringLiteral("can't keep the files of ") + m_installed + QStringLiteral(": ") + kept);
    const QFileInfo program(QDir(staged).filePath(executable));
    if (!program.isFile() || !program.isExecutable())
        return discard(QStringLiteral("no executable ") + executable + QStringLiteral(" in the new tree"));
    // The top folder last: until it is given, no other user reaches into the tree.
    if (::fchown(stagedFolder.get(), installed.st_uid, installed.st_gid) == 0)
        stagedOwner = installed.st_uid;
    else if (::geteuid() == 0)
        return discard(systemError(QStringLiteral("can't give the new tree the owner of ") + m_installed, errno));
    if (::fchmod(stagedFolder.get(), installed.st_mode & 07777) != 0)
        return discard(systemError(QStringLiteral("can't set the modes of ") + staged, errno));
    ::syncfs(stagedFolder.get());
    report(QStringLiteral("staged"));

    if (const int error = exchange(staged, m_installed, staged + QStringLiteral(".old")))
        return discard(systemError(QStringLiteral("can't swap ") + m_installed, error));
    report(QStringLiteral("swapped"));
    // The old tree now has the staging name; a run stopped here leaves it to the next.
    removeTree(staged, installed.st_uid);
    report(QStringLiteral("old tree removed"));
    return QString();
}

}  // namespace detail
}  // namespace SoftwareUpdate
