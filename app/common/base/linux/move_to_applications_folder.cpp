/*
 * Decides at start-up whether the running tree is offered a move, and carries the move out.
 * MoveToApplicationsFolderIfNecessary finds the tree from /proc/self/exe and skips packaged, build
 * and already-moved trees. It goes on only for removable media or the download folder, asking
 * through a short-lived QApplication. offerAndMove picks the destination, copies as the user or
 * through one pkexec script, removes a non-removable original, rewrites the user's desktop entry
 * and queues a relaunch that waits for this process to end. A checked "Do not ask again" stops
 * every later check at its first step.
 */
#include "base/linux/move_to_applications_folder.h"

#include <sys/statvfs.h>
#include <syslog.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

#include "base/linux/mac_ui_strings.h"

namespace Base {
namespace OSX {

namespace {

// Read from the default QSettings; once true, every later start returns before looking at the
// tree.
const QString kSuppressKey = QStringLiteral("moveToApplicationsFolderAlertSuppress");
// pkexec's answer when the user dismissed its password dialog.
const int kAuthorizationDismissed = 126;

// The application's own log does not run yet.
void systemLog(int priority, const QString& line) {
    const QByteArray text = line.toLocal8Bit();
    // The text goes through a fixed %s format, so a percent sign in a path prints as itself.
    syslog(priority, "%s", text.constData());
    std::fprintf(stderr, "%s\n", text.constData());
}

bool isWithin(const QString& path, const QString& folder) {
    // Compares whole components: with folder /opt, /opt/app matches but /optional does not. An
    // empty folder never matches, which is how downloadFolder reports that there is none.
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

QString canonical(const QString& path) {
    // canonicalFilePath is empty for a missing path; cleanPath still tidies it, so comparisons
    // work on folders yet to exist.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

// Where the package manager puts programs; it also replaces them.
bool isPackaged(const QString& tree) {
    for (const char* prefix : {"/usr", "/opt", "/snap", "/nix", "/gnu"}) {
        if (isWithin(tree, QLatin1String(prefix)))
            return true;
    }
    return false;
}

bool isBuildTree(const QString& tree) {
    // A CMakeCache.txt beside the tree marks build output: tree /home/u/build/app checks
    // /home/u/build/CMakeCache.txt.
    return QFileInfo::exists(QFileInfo(tree).path() + QStringLiteral("/CMakeCache.txt"));
}

QString downloadFolder() {
    // XDG_DOWNLOAD_DIR wins when set; either source is canonicalised so that isWithin compares it
    // with the canonical tree.
    const QString named = qEnvironmentVariable("XDG_DOWNLOAD_DIR");
    const QString folder =
        canonical(named.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) : named);
    // A desktop without a download folder names the home folder instead.
    return folder == canonical(QDir::homePath()) || folder == QLatin1String("/") ? QString() : folder;
}

// The counterpart of a disk image: a tree that cannot or should not stay where it is.
bool onRemovableMedia(const QString& tree) {
    if (isWithin(tree, QStringLiteral("/media")) || isWithin(tree, QStringLiteral("/run/media")))
        return true;
    struct statvfs info {};
    // Besides the usual mount folders, the tree also counts when the file system holding its
    // parent is mounted read-only; a failed statvfs counts as not.
    return statvfs(QFile::encodeName(QFileInfo(tree).path()).constData(), &info) == 0 && (info.f_flag & ST_RDONLY);
}

// folder is the canonical target folder, home tells whether it is ~/Applications, path is folder
// plus the tree's name, and needsAuthorization selects the pkexec route.
struct Destination {
    QString folder;
    bool home = false;
    QString path;
    bool needsAuthorization = false;
};

Destination destinationFor(const QString& tree) {
    Destination destination;
    const QString home = QDir::homePath() + QStringLiteral("/Applications");
    // ~/Applications is used only when it already holds something, hidden entries included; an
    // empty or missing one falls back to /opt.
    destination.home = QFileInfo(home).isDir() &&
                       !QDir(home).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    destination.folder = canonical(destination.home ? home : QStringLiteral("/opt"));
    // The tree keeps its folder name: /media/u/stick/App becomes /opt/App.
    destination.path = destination.folder + QLatin1Char('/') + QFileInfo(tree).fileName();
    const QFileInfo existing(destination.path);
    // Authorization is needed when the folder is not writable, or when what already sits at path,
    // a dangling symlink included, is not writable.
    destination.needsAuthorization = !QFileInfo(destination.folder).isWritable() ||
                                     ((existing.exists() || existing.isSymLink()) && !existing.isWritable());
    return destination;
}

bool isRunningFrom(const QString& folder) {
    // Follows the exe link of every numeric /proc entry; an unreadable link gives an empty target,
    // which isWithin rejects.
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& process : processes) {
        bool number = false;
        process.toInt(&number);
        if (number && isWithin(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(process)), folder))
            return true;
    }
    return false;
}

bool askToMove(const Destination& destination, bool inDownloads, QSettings& settings) {
    QString information = MacUiStrings::moveApplicationQuestionMessage();
    // The password note takes precedence; at most one extra sentence is appended.
    if (destination.needsAuthorization)
        information += QLatin1Char(' ') + MacUiStrings::moveApplicationQuestionInfoWillRequirePasswd();
    else if (inDownloads)
        information += QLatin1Char(' ') + MacUiStrings::moveApplicationQuestionInfoInDownloadsFolder();
    const QString title = destination.home ? MacUiStrings::moveApplicationQuestionTitleHome()
                                           : MacUiStrings::moveApplicationQuestionTitle();

    QMessageBox box(QMessageBox::Question, title, title);
    box.setInformativeText(information);
    QPushButton* move = box.addButton(MacUiStrings::moveApplicationButtonMove(), QMessageBox::AcceptRole);
    QPushButton* stay = box.addButton(MacUiStrings::moveApplicationButtonDoNotMove(), QMessageBox::RejectRole);
    box.setDefaultButton(move);
    box.setEscapeButton(stay);
    // The desktop's own wording elsewhere; like the texts above it is read
    // before any catalogue is loaded.
    auto* suppress = new QCheckBox(QStringLiteral("Do &not ask again"));
    QFont small = suppress->font();
    // pointSizeF is -1 for a pixel-sized font, which is left alone; otherwise 12 points becomes
    // 10.2.
    if (small.pointSizeF() > 0) {
        small.setPointSizeF(small.pointSizeF() * 0.85);
        suppress->setFont(small);
    }
    box.setCheckBox(suppress);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();

    if (box.clickedButton() == move)
        return true;
    // The checkbox counts only on a decline; sync writes the key at once.
    if (suppress->isChecked()) {
        settings.setValue(kSuppressKey, true);
        settings.sync();
    }
    return false;
}

void showFailure() {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    MacUiStrings::moveApplicationCouldNotMove(), QMessageBox::Ok);
    box.exec();
}

bool run(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    // Output goes straight to this process's stdout and stderr, and stdin reads as empty, so no
    // child can wait for input.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // Waits without limit; a crash or a failed start returns false without touching exitCode, so a
    // caller's -1 survives.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return false;
    if (exitCode)
        *exitCode = process.exitCode();
    return process.exitCode() == 0;
}

// -P copies symlinks as links, --preserve keeps modes, times and hard links, and -- makes a path
// starting with a dash count as a path.
const QStringList kCopyTree{QStringLiteral("-R"), QStringLiteral("-P"),
                            QStringLiteral("--preserve=mode,timestamps,links"), QStringLiteral("--")};

// The copy is made beside the destination and renamed into place, so that a
// failed or killed copy never leaves a half tree where the menu will look.
QString stagingFor(const Destination& destination) {
    // For example /opt/.App.moving for /opt/App: hidden and in the same folder, so the final
    // rename stays on one file system.
    return destination.folder + QStringLiteral("/.") + QFileInfo(destination.path).fileName() +
           QStringLiteral(".moving");
}

enum class Copied { Yes, No, Cancelled };

Copied copyAsUser(const QString& tree, const Destination& destination) {
    const QString staging = stagingFor(destination);
    // Clears an interrupted earlier attempt; cp -R into an existing folder would nest the copy
    // inside it.
    QDir(staging).removeRecursively();
    // A tree from read-only media comes read-only; the updater must be able to replace it.
    if (!run(QStringLiteral("cp"), kCopyTree + QStringList{tree, staging}) ||
        !run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), QStringLiteral("--"), staging})) {
        systemLog(LOG_ERR, QStringLiteral("ERROR -- Could not copy '%1' to '%2' (%3)")
                               .arg(tree, staging, QStringLiteral("cp failed")));
        systemLog(LOG_ERR, QStringLiteral("ERROR -- Could not copy myself to %1").arg(destination.path));
        QDir(staging).removeRecursively();
        return Copied::No;
    }
    const QFileInfo existing(destination.path);
    // What already sits at the destination goes to the user's trash instead of being deleted; if
    // that fails, the staging copy is dropped.
    if ((existing.exists() || existing.isSymLink()) && !QFile::moveToTrash(destination.path)) {
        systemLog(LOG_ERR, QStringLiteral("ERROR -- Could not trash '%1'").arg(destination.path));
        QDir(staging).removeRecursively();
        return Copied::No;
    }
    if (::rename(QFile::encodeName(staging).constData(), QFile::encodeName(destination.path).constData()) != 0) {
        systemLog(LOG_ERR, QStringLiteral("ERROR -- Could not copy myself to %1").arg(destination.path));
        QDir(staging).removeRecursively();
        return Copied::No;
    }
    return Copied::Yes;
}

// The whole privileged step is one pkexec call, so the password is asked once;
// the paths travel as arguments, never inside the script. The copy belongs to
// root, as everything else in the system's folders.
Copied copyAsAdministrator(const QString& tree, const Destination& destination) {
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    // After the "sh" that becomes $0, $1 is the folder, $2 the tree, $3 the staging path and $4
    // the destination; set -e stops at the first failing command with its status.
    const QString script = QStringLiteral(
                               "set -e; mkdir -p -- \"$1\"; rm -rf -- \"$3\"; cp %1 \"$2\" \"$3\"; "
                               "rm -rf -- \"$4\"; mv -- \"$3\" \"$4\"")
                               .arg(kCopyTree.join(QLatin1Char(' ')));
    int exitCode = -1;
    // Without pkexec nothing runs, exitCode stays -1 and the result is a plain failure.
    if (!pkexec.isEmpty() && run(pkexec, {QStringLiteral("/bin/sh"), QStringLiteral("-c"), script,
                                          QStringLiteral("sh"), destination.folder, tree, stagingFor(destination),
                                          destination.path},
                                 &exitCode))
        return Copied::Yes;
    // Any other status, a failing script step included, is an error.
    if (exitCode == kAuthorizationDismissed) {
        systemLog(LOG_INFO, QStringLiteral("INFO -- Not moving because user canceled authorization"));
        return Copied::Cancelled;
    }
    systemLog(LOG_ERR, QStringLiteral("ERROR -- Could not copy myself to %1 with authorization").arg(destination.folder));
    return Copied::No;
}

void removeOriginal(const QString& tree) {
    // If deleting leaves files behind, the rest goes to the trash; failures only log, as the copy
    // is already in place.
    if (QDir(tree).removeRecursively())
        return;
    systemLog(LOG_WARNING,
              QStringLiteral("WARNING -- Could not delete '%1': %2").arg(tree, QStringLiteral("some files remain")));
    if (!QFile::moveToTrash(tree)) {
        systemLog(LOG_ERR, QStringLiteral("ERROR -- Could not trash '%1'").arg(tree));
        systemLog(LOG_WARNING,
                  QStringLiteral("WARNING -- Could not delete application after moving it to Applications folder"));
    }
}

// An Exec value: the path quoted as one argument, then escaped as a string of
// the desktop entry file.
QString execValue(const QString& path) {
    QString quoted;
    for (const QChar c : path) {
        // First layer: a backslash goes before each character still special inside double quotes,
        // so the path stays one argument.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    // The second layer, the desktop entry's string escapes, doubles every backslash including
    // those just added, and %% keeps a percent from being read as a field code: /a$b becomes
    // "/a\\$b".
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    quoted.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    quoted.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted;
}

// The menu's entry (the user's own, which hides one the system may have) starts
// the new place. An entry already there keeps everything but its command and icon.
void writeDesktopEntry(const QString& destination, const QString& name) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString icon = destination + QStringLiteral("/Resources/") + name + QStringLiteral(".svg");
    // Without Resources/<name>.svg in the tree only the entry is written; a failed icon copy only
    // logs.
    if (QFileInfo::exists(icon)) {
        const QString icons = data + QStringLiteral("/icons/hicolor/scalable/apps");
        QFile source(icon);
        // QSaveFile replaces the target only on commit, so a failed write keeps any earlier icon.
        QSaveFile target(icons + QLatin1Char('/') + name + QStringLiteral(".svg"));
        if (!QDir().mkpath(icons) || !source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly) ||
            target.write(source.readAll()) < 0 || !target.commit())
            systemLog(LOG_WARNING, QStringLiteral("WARNING -- Could not install the icon %1").arg(icon));
    }

    const QString path = data + QStringLiteral("/applications/") + name + QStringLiteral(".desktop");
    const QMap<QString, QString> keys{{QStringLiteral("Exec"), execValue(destination + QStringLiteral("/bin/") + name)},
                                      {QStringLiteral("Icon"), name}};
    QStringList lines;
    QFile existing(path);
    // A missing entry, or one without a [Desktop Entry] line, is replaced by a minimal fresh one.
    if (existing.open(QIODevice::ReadOnly | QIODevice::Text))
        lines = QString::fromUtf8(existing.readAll()).split(QLatin1Char('\n'));
    if (!lines.contains(QStringLiteral("[Desktop Entry]")))
        lines = QStringList{QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"),
                            QStringLiteral("Name=") + QCoreApplication::applicationName(),
                            QStringLiteral("Terminal=false"), QStringLiteral("StartupNotify=true")};
    // Trailing blank lines are removed so that added keys do not follow a gap; one newline is
    // restored on writing.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // end is the first line after the [Desktop Entry] group, at the next [header] or at the end of
    // the file.
    int end = lines.indexOf(QStringLiteral("[Desktop Entry]")) + 1;
    while (end < lines.size() && !lines.at(end).startsWith(QLatin1Char('[')))
        ++end;
    for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
        const QString line = key.key() + QLatin1Char('=') + key.value();
        bool replaced = false;
        // Every matching line in the group is rewritten; a missing key is inserted at end, which
        // then moves so the next key follows it.
        for (int i = lines.indexOf(QStringLiteral("[Desktop Entry]")) + 1; i < end; ++i) {
            if (lines.at(i).startsWith(key.key() + QLatin1Char('='))) {
                lines[i] = line;
                replaced = true;
            }
        }
        if (!replaced)
            lines.insert(end++, line);
    }

    QSaveFile entry(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !entry.open(QIODevice::WriteOnly) ||
        entry.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !entry.commit())
        systemLog(LOG_WARNING, QStringLiteral("WARNING -- Could not write the desktop entry %1").arg(path));
}

// Started once this process has ended (an ended process that its parent has
// not reaped yet counts as ended), so that the new copy's single-instance
// check does not find this one.
void relaunchAfterExit(const QString& executable) {
    // $1 is this pid and $2 the new executable; the loop polls every 0.1 s while the process
    // exists and is not a zombie, then execs the program in the shell's place.
    const QString script = QStringLiteral(
        "while kill -0 \"$1\" 2>/dev/null && ! grep -qs '^State:[[:space:]]*Z' \"/proc/$1/status\"; do sleep 0.1; "
        "done; exec \"$2\"");
    QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"),
                                                        QString::number(::getpid()), executable});
}

// True when the process is to end.
bool offerAndMove(const QString& tree, const QString& name, bool removable, bool inDownloads, QSettings& settings) {
    const Destination destination = destinationFor(tree);
    if (!askToMove(destination, inDownloads, settings))
        return false;

    systemLog(LOG_INFO, QStringLiteral("INFO -- Moving myself to the Applications folder"));
    const QString executable = destination.path + QStringLiteral("/bin/") + name;
    // A tree already running at the destination is not overwritten: its executable is started and
    // this process ends.
    if (QFileInfo(destination.path).isDir() && isRunningFrom(destination.path)) {
        systemLog(LOG_INFO, QStringLiteral("INFO -- Switching to an already running version"));
        QProcess::startDetached(executable, {});
        return true;
    }
    const Copied copied =
        destination.needsAuthorization ? copyAsAdministrator(tree, destination) : copyAsUser(tree, destination);
    if (copied == Copied::Cancelled)
        return false;
    if (copied == Copied::No) {
        showFailure();
        return false;
    }
    // A tree on removable media stays where it is, even when it is also in the download folder.
    if (!removable)
        removeOriginal(tree);
    writeDesktopEntry(destination.path, name);
    relaunchAfterExit(executable);
    return true;
}

}  // namespace

void MoveToApplicationsFolderIfNecessary() {
    QSettings settings;
    if (settings.value(kSuppressKey, false).toBool())
        return;

    // For example, executable /home/u/Downloads/App/bin/app gives bin .../App/bin, tree .../App
    // and name app.
    const QFileInfo executable(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    const QString bin = executable.path();
    const QString tree = QFileInfo(bin).path();
    const QString name = executable.fileName();
    // A tree whose name is empty, as / is for /bin/app, or that has an Applications component
    // anywhere in its path, is never offered a move.
    if (QFileInfo(bin).fileName() != QLatin1String("bin") || QFileInfo(tree).fileName().isEmpty() ||
        tree.split(QLatin1Char('/')).contains(QStringLiteral("Applications")) || isPackaged(tree) ||
        isBuildTree(tree))
        return;
    const bool removable = onRemovableMedia(tree);
    const bool inDownloads = isWithin(tree, downloadFolder());
    if (!removable && !inDownloads)
        return;

    // No window of the program exists yet: the question gets an application
    // object of its own, gone before the program makes its own.
    QByteArray program = QFile::encodeName(executable.filePath());
    // argc and argv must outlive the QApplication; program holds the bytes argv points into.
    int argc = 1;
    char* argv[] = {program.data(), nullptr};
    bool moved = false;
    {
        QApplication application(argc, argv);
        // Without a screen nobody could answer.
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
            moved = offerAndMove(tree, name, removable, inDownloads, settings);
    }
    // Reached only after the application object is gone; after a finished move, exiting lets the
    // queued relaunch start.
    if (moved)
        std::exit(0);
}

}  // namespace OSX
}  // namespace Base
