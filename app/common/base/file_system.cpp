/*
 * Implements the static helpers declared in the header. generateUniqueFilePath cleans the name
 * with filterInvalidSymbols, then fits it and its tail to the file system's name limit through
 * fittedName and fitUtf8. location() walks the standard folders down to the program's own, through
 * the trusted-folder helpers, and reports a refused folder to RefusedPlaces. copy() and remove()
 * recurse through folders and treat any link as a leaf. existsAt, which counts a dangling link as
 * present, is the test that every one of them shares.
 */
#include "base/file_system.h"

#include <climits>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include "base/linux/linux_file_system.h"
#include "base/refused_places.h"
#include "core/trusted_path.h"

namespace Base {

namespace {

// The UUID without braces, 36 characters, used wherever a name must be new or a cleaned name came
// out empty.
QString uuidText() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A dangling link is something at that path too: writing there would follow it.
bool existsAt(const QFileInfo& info) {
    return info.exists() || info.isSymLink();
}

bool existsAt(const QString& path) {
    return existsAt(QFileInfo(path));
}

// The longest start of `name` that takes at most `bytes` bytes in UTF-8, cut
// between characters.
QString fitUtf8(QString name, int bytes) {
    // The whole string is encoded again on each pass. When the last code unit is a low surrogate,
    // both units of the pair go, so no half character is left. Example: "naïve" is 6 bytes with
    // bytes 5, so dropping "e" gives "naïv" at 5 bytes.
    while (!name.isEmpty() && name.toUtf8().size() > bytes)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return name;
}

// The longest file name, in bytes, that the file system of `directory` takes.
int nameLimit(const QString& directory) {
    // pathconf answers -1 on error or when there is no limit; any answer outside 1..4095 falls
    // back to 255.
    const long limit = ::pathconf(QFile::encodeName(directory).constData(), _PC_NAME_MAX);
    return limit > 0 && limit < 4096 ? int(limit) : 255;
}

// `baseName`, shortened where needed, then `tail` (counter and suffix), as
// one name that fits the file system.
QString fittedName(const QString& baseName, const QString& tail, int limit) {
    // The tail is never cut, only the base. If the tail alone exceeds the limit, the allowance is
    // negative, the base is emptied, and a UUID takes its place. Example: with limit 255 and tail
    // " (2).mp3" (8 bytes), the base keeps at most 247 bytes. trimmed() drops a blank left at the
    // cut.
    QString base = fitUtf8(baseName, limit - tail.toUtf8().size()).trimmed();
    return (base.isEmpty() ? uuidText() : base) + tail;
}

// Folders are listed only when recursive, so a non-recursive copy or remove touches only the files
// directly inside.
QDir::Filters entryFilter(bool recursive) {
    QDir::Filters filter = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (recursive)
        filter |= QDir::Dirs;
    return filter;
}

// The link's own text: a relative link stays relative (resolving it would point
// the copy back into the source tree); an absolute one to a sibling becomes relative.
bool copyLink(const QFileInfo& source, const QString& target) {
    char buffer[PATH_MAX];
    // readlink does not end the text with a zero, and a length equal to the buffer may be cut
    // short, so that case fails.
    const ssize_t length = ::readlink(QFile::encodeName(source.filePath()).constData(), buffer, sizeof buffer);
    if (length < 0 || static_cast<size_t>(length) >= sizeof buffer)
        return false;
    QString linkTarget = QFile::decodeName(QByteArray(buffer, static_cast<int>(length)));
    const QString folder = source.absolutePath() + QLatin1Char('/');
    // Only a target directly in the link's own folder is made relative: "/a/b/file" for the link
    // "/a/b/link" becomes "file", while "/a/b/sub/file" stays absolute.
    if (linkTarget.startsWith(folder) && linkTarget.indexOf(QLatin1Char('/'), folder.size()) < 0)
        linkTarget.remove(0, folder.size());
    return QFile::link(linkTarget, target);
}

// The program's own folder at `path`, in the folder open as `parent`: made
// 0700 when missing, while a folder found there keeps the modes it has; then
// the folder, or the user's link in its place, judged whole where it leads.
quillmark::unique_fd ownFolderIn(const quillmark::unique_fd& parent, const QString& path, std::error_code& error) {
    ::mkdirat(parent.get(), QFile::encodeName(QFileInfo(path).fileName()).constData(), 0700);
    // The mkdirat result is not checked, so a folder already there is fine; success depends only
    // on the trusted open of the full path.
    return quillmark::open_trusted_folder(QFile::encodeName(path).toStdString(), error);
}

}  // namespace

FileSystem::FileSystem(QObject* parent) : QObject(parent) {}

QString FileSystem::changeFilePathExt(const QString& filepath, const QString& ext) {
    const QFileInfo info(filepath);
    // Only the last suffix is replaced: "/tmp/a.tar.gz" with ".zip" gives "/tmp/a.tar.zip"; an
    // empty ext just drops ".gz".
    return QDir(info.path()).filePath(info.completeBaseName() + ext);
}

QString FileSystem::generateFileName(const QString& ext) {
    return uuidText() + ext;
}

QString FileSystem::generateFilePath(const QString& directory, const QString& filename, const QString& ext) {
    return QDir(directory).filePath(filterInvalidSymbols(filename) + ext);
}

QString FileSystem::generateUniqueFilePath(const QString& directory, const QString& filename, const QString& ext) {
    QString baseName = filterInvalidSymbols(filename);
    // An empty base name would make a hidden file such as ".mp3".
    if (baseName.isEmpty())
        baseName = uuidText();
    const QDir folder(directory);
    // Asked of the absolute folder, because that is the file system the name must fit.
    const int limit = nameLimit(folder.absolutePath());
    const QString first = folder.absoluteFilePath(fittedName(baseName, ext, limit));
    if (!existsAt(first))
        return first;
    // Each candidate is fitted again, because a longer counter such as " (10)" may force a shorter
    // base. Example: "report" and ".pdf" give "report.pdf", then "report (2).pdf".
    for (int n = 2; n <= 9999; ++n) {
        const QString candidate =
            folder.absoluteFilePath(fittedName(baseName, QStringLiteral(" (%1)%2").arg(n).arg(ext), limit));
        if (!existsAt(candidate))
            return candidate;
    }
    return QString();
}

QString FileSystem::generatePartFilePath(const QString& path) {
    const QFileInfo info(path);
    // Only the base name is cleaned; the folder part is kept as given. Example: "/d/song.mp3"
    // gives "/d/song.<uuid>.part".
    return QDir(info.path()).filePath(filterInvalidSymbols(info.completeBaseName()) + QLatin1Char('.') + uuidText() +
                                      QStringLiteral(".part"));
}

QString FileSystem::filterInvalidSymbols(const QString& name, bool directory) {
    static const QRegularExpression removed(QStringLiteral("[:?]"));
    static const QRegularExpression separators(QStringLiteral("[*/|\"<>\\n\\t\\r\\\\]+"));
    QString result = name;
    // Removing ":" and "?" before the blank replacement means "a/b:c?" becomes "a bc".
    result.remove(removed);
    result.replace(separators, QStringLiteral(" "));
    return result.trimmed();
}

QString FileSystem::validatePath(const QString& basename, bool isFile) {
    return basename;
}

QString FileSystem::validateDirBaseName(const QString& basename) {
    return filterInvalidSymbols(basename);
}

QString FileSystem::cropBaseName(const QString& baseName, int extraSymbols) {
    if (extraSymbols <= 0)
        return baseName;
    // The result is extraSymbols shorter in total: "abcdefgh" with 2 cuts 3 and gives "abcde~". A
    // name no longer than the cut is returned as it is; sizes count UTF-16 code units.
    const int cut = extraSymbols + 1;  // room for the tilde
    if (baseName.size() > cut)
        return baseName.left(baseName.size() - cut) + QLatin1Char('~');
    return baseName;
}

int FileSystem::countExtraSymbols(const QString& path, const QStringList& fileNames) {
    return 0;
}

bool FileSystem::isLengthLimitExists() {
    return false;
}

int FileSystem::maxPathLength() {
    return std::numeric_limits<int>::max();
}

int FileSystem::maxSelectablePathLength() {
    return std::numeric_limits<int>::max();
}

int FileSystem::recommendedMaxPathLength() {
    return std::numeric_limits<int>::max();
}

QString FileSystem::location(QStandardPaths::StandardLocation location, bool isWritable, bool makeDirectory) {
    QString path;
    if (isWritable) {
        path = QStandardPaths::writableLocation(location);
        if (!path.isEmpty())
            path = QDir(path).filePath(QCoreApplication::applicationName());
    } else {
        const QStringList paths = QStandardPaths::standardLocations(location);
        if (!paths.isEmpty())
            path = paths.first();
    }
    if (!makeDirectory)
        return path;
    // A read-only location gets a plain mkpath, without the trusted walk.
    if (!isWritable)
        return QDir().mkpath(path) ? path : QString();
    const QString standard = QStandardPaths::writableLocation(location);
    // The application's own standard folders name it already.
    const bool ownStandard = location == QStandardPaths::AppDataLocation ||
                             location == QStandardPaths::AppLocalDataLocation ||
                             location == QStandardPaths::AppConfigLocation || location == QStandardPaths::CacheLocation;
    if (path.isEmpty())
        return QString();
    // Three walks from the root: the standard folders above (made when
    // missing), then each folder of the program's own below them.
    std::error_code error;
    // reached always holds the last folder the walk tried, so a refusal names the place where it
    // stopped.
    QString reached = ownStandard ? QFileInfo(standard).path() : standard;
    quillmark::unique_fd folder = quillmark::make_trusted_folder(QFile::encodeName(reached).toStdString(), error);
    // The loop stops at the first folder that cannot be made or opened.
    for (const QString& own : ownStandard ? QStringList{standard, path} : QStringList{path}) {
        if (!folder.valid())
            break;
        reached = own;
        folder = ownFolderIn(folder, own, error);
    }
    if (!folder.valid()) {
        RefusedPlaces::tell(reached, RefusedPlaces::reasonOf(error));
        return QString();
    }
    return path;
}

QString FileSystem::location(Location location, const QString& subDirectory) {
    if (location != ResourcesLocation)
        return QString();
    QDir folder(QCoreApplication::applicationDirPath());
    // QDir::cd leaves the folder unchanged when the target is missing, so a missing "Resources" or
    // subDirectory yields the folder above it.
    folder.cd(QStringLiteral("../Resources"));
    if (!subDirectory.isEmpty())
        folder.cd(subDirectory);
    return folder.absolutePath();
}

bool FileSystem::copy(const QString& source, const QString& target, bool overwrite, bool recursive) {
    const QFileInfo info(source);
    if (!existsAt(info))
        return false;

    // A link is copied as itself even when it leads to a folder, so the walk never follows a link
    // into another tree.
    if (info.isSymLink() || !info.isDir()) {
        if (overwrite && existsAt(target)) {
            QFile existing(target);
            // A link keeps its modes, because changing them would change what it leads to.
            if (!QFileInfo(target).isSymLink() && !(existing.permissions() & QFileDevice::WriteUser))
                existing.setPermissions(existing.permissions() | QFileDevice::WriteUser);
            if (!existing.remove())
                return false;
        }
        // Without overwrite an existing target makes both branches fail, since neither writes over
        // an existing name.
        if (info.isSymLink())
            return copyLink(info, target);
        return QFile::copy(source, target);
    }

    // mkpath also succeeds on an existing folder, so copying into one merges the trees.
    if (!QDir().mkpath(target))
        return false;
    const QDir from(source);
    const QDir to(target);
    for (const QString& name : from.entryList(entryFilter(recursive))) {
        if (!copy(from.filePath(name), to.filePath(name), overwrite, recursive))
            return false;
    }
    return true;
}

bool FileSystem::remove(const QString& path, bool contentOnly, bool recursive) {
    const QFileInfo info(path);
    if (!existsAt(info))
        return false;
    // A link to a folder is removed as a link; its target's content is left untouched.
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);

    QDir folder(path);
    if (recursive && !contentOnly)
        return folder.removeRecursively();
    // The entries themselves are always removed whole. A non-recursive call does not list
    // subfolders, so rmdir below fails when any remain.
    for (const QString& name : folder.entryList(entryFilter(recursive))) {
        if (!remove(folder.filePath(name), false, recursive))
            return false;
    }
    if (contentOnly)
        return true;
    return QDir().rmdir(path);
}

void FileSystem::show(const QString& path) {
    const QFileInfo info(path);
    if (!existsAt(info))
        return;
    // Both get the absolute path, so a relative path is resolved against the current folder first.
    if (info.isDir())
        Linux::LinuxFileSystem::open(info.absoluteFilePath());
    else
        Linux::LinuxFileSystem::show(info.absoluteFilePath());
}

QString FileSystem::toLocalFile(const QUrl& url) {
    return url.toLocalFile();
}

void FileSystem::open(const QString& path) {
    if (existsAt(path))
        Linux::LinuxFileSystem::open(path);
}

}  // namespace Base
