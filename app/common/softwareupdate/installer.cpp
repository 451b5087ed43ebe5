/*
 * Runs the update hand-over in the newly started copy. install() checks the parameters, then on a
 * worker waits two seconds, finds this copy's bundle from /proc/self/exe and replaces the
 * installed bundle with it: directly when the target can be written, otherwise by starting itself
 * again through pkexec. A QFutureWatcher brings the worker's CopyResult back to copyFinished on
 * the installer's thread, which either goes through fail() or records the relaunch command and
 * asks to quit. That command runs from the destructor or on aboutToQuit, depending on the shell
 * behaviour, while replaceWithPrivileges is the separate entry used by the pkexec-started copy.
 */
#include "softwareupdate/installer.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPair>
#include <QStandardPaths>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include "base/shell.h"
#include "feedback/analytics.h"
#include "softwareupdate/detail/bundle_swap.h"
#include "softwareupdate/detail/update_logger.h"
#include "softwareupdate/parameters.h"

namespace SoftwareUpdate {

namespace {

using CopyResult = QPair<bool, Installer::Error>;

// The analytics category shared by every event this file sends.
const QString category = QStringLiteral("Update");

// Events are dropped when no analytics instance exists; only the Started event passes `async`
// true, the outcome events pass false.
void sendEvent(const QString& action, const QString& label, bool async) {
    if (Feedback::Analytics::instance())
        Feedback::Analytics::addEvent(category, action, label, boost::none, async);
}

// Read from the system: the privileged swap runs without an application object.
QString ownExecutable() {
    // Resolves the link the kernel keeps to the running binary, so the path is absolute whichever
    // way the process was started.
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// The bundle is the executable's folder's parent.
QString ownBundle() {
    // Example: an executable at /opt/app/bin/app gives /opt/app/bin plus "/..", cleaned to
    // /opt/app.
    return QDir::cleanPath(QFileInfo(ownExecutable()).absolutePath() + QStringLiteral("/.."));
}

// Continuing the example, this gives bin/app: the place the executable must have inside any bundle
// it replaces or relaunches.
QString ownExecutableInBundle() {
    return QDir(ownBundle()).relativeFilePath(ownExecutable());
}

// With administrator rights the target must be an installed tree of this
// program, not any folder the user names: a folder (not a link) holding the
// executable where this copy has it, and the version file when this copy has
// one. The reason it is not, empty when it is.
QString notAnInstalledTree(const QString& target) {
    struct stat status;
    const QByteArray folder = QFile::encodeName(target);
    // lstat rather than stat, so a symbolic link named as the target is refused instead of being
    // followed to another folder.
    if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return target + QStringLiteral(" is not a folder");
    QStringList expected{ownExecutableInBundle()};
    const QString version = QStringLiteral("Resources/version");
    // The version file is demanded only when this copy's own bundle carries one, so bundles
    // without it can still be replaced.
    if (QFileInfo(QDir(ownBundle()).filePath(version)).isFile())
        expected << version;
    for (const QString& file : expected) {
        const QByteArray path = QFile::encodeName(QDir(target).filePath(file));
        // Each expected entry must be a regular file, again checked without following links.
        if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
            return target + QStringLiteral(" is not an installed tree of this program: no ") + file;
    }
    // An empty string means the target passed every check.
    return QString();
}

// The swap reports each step to `log`; callers treat an empty returned text as success.
template <class Log>
QString replaceBundle(const QString& installPath, const Log& log) {
    const detail::BundleSwap swap(installPath, log);
    return swap.replaceWith(ownBundle(), ownExecutableInBundle());
}

// This copy started again through pkexec, which asks the user for the rights.
CopyResult replaceWithRights(const detail::UpdateLogger<Installer>& logger, const QString& installPath) {
    // pkexec is looked up first, so a missing one gives a clear log line instead of a failed
    // launch.
    if (QStandardPaths::findExecutable(QStringLiteral("pkexec")).isEmpty()) {
        logger.error(QStringLiteral("administrator rights are needed to replace ") + installPath +
                     QStringLiteral(", and pkexec is missing"));
        return {false, Installer::AdminRightsError};
    }
    logger.info(QStringLiteral("asking for administrator rights through pkexec"));
    // The privileged copy gets the install path and the privileged flag as two separate arguments,
    // named by Parameters.
    const QStringList arguments{QStringLiteral("--%1=%2").arg(Parameters::installParameter(), installPath),
                                QStringLiteral("--%1=true").arg(Parameters::privilegedParameter())};
    if (!Base::Shell::runApplication(ownExecutable(), arguments, Base::Shell::AdminPrivileges, true)) {
        // A refusal and a failed privileged swap both end as AdminRightsError; this side cannot
        // tell them apart.
        logger.error(QStringLiteral("pkexec refused, or the privileged install failed"));
        return {false, Installer::AdminRightsError};
    }
    // CancelError stands for "no error" beside true; copyFinished reads the code only when the
    // first member is false.
    return {true, Installer::CancelError};
}

}  // namespace

Installer::Installer(const QSharedPointer<Parameters>& parameters, const QString& installerId, QObject* parent)
    : QObject(parent),
      m_parameters(parameters),
      m_installerId(installerId),
      m_logger(std::make_unique<detail::UpdateLogger<Installer>>()) {
    // Connecting only when an application object exists lets an installer be built without one.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &Installer::applicationAboutToQuit);
}

Installer::~Installer() {
    if (QCoreApplication* application = QCoreApplication::instance())
        disconnect(application, &QCoreApplication::aboutToQuit, this, &Installer::applicationAboutToQuit);
    // With CallOnDestructor this is where the relaunch prepared by copyFinished starts.
    if (m_shellBehavior == CallOnDestructor)
        runShellCommand();
}

Installer::ShellBehavior Installer::shellBehavior() const {
    return m_shellBehavior;
}

void Installer::setShellBehavior(ShellBehavior behavior) {
    m_shellBehavior = behavior;
}

void Installer::runShellCommand() {
    // Nothing was prepared after a failure or with no-launch, so those runs never relaunch.
    if (m_shellCommand.isEmpty())
        return;
    if (!Base::Shell::runApplication(m_shellCommand, m_shellArguments, Base::Shell::InheritedPrivileges, false))
        emit failed(ShellError);
}

void Installer::updateInfoInSystemRegistry(QSettings&& settings) const {
    Q_UNUSED(settings)
}

void Installer::applicationAboutToQuit() {
    // With CallOnQuit the relaunch happens here instead of in the destructor; both paths share the
    // empty-command guard.
    if (m_shellBehavior == CallOnQuit)
        runShellCommand();
}

void Installer::install() {
    m_logger->info(QStringLiteral("install update requested"));
    sendEvent(QStringLiteral("Started"), QString(), true);
    // Without install parameters the run ends with only a quit request: neither started() nor
    // failed() is emitted, so the controller shows nothing.
    if (!m_parameters || !m_parameters->isInstall()) {
        m_logger->error(QStringLiteral("no install parameter, quiting"));
        sendEvent(QStringLiteral("Failed"), QStringLiteral("SoftwareUpdate::Installer: no install parameter, quiting"),
                  false);
        emit quitRequested();
        return;
    }
    emit started();
    const QString installPath = m_parameters->installPath();
    const bool noLaunch = m_parameters->isNoLaunch();

    // The installer holds the only strong pointer, so once it is destroyed during the two-second
    // wait the worker returns CancelError without touching any file.
    std::weak_ptr<int> alive = m_alive;
    // Parented to the installer, so the watcher and its callback capturing `this` go away with it.
    auto* watcher = new QFutureWatcher<CopyResult>(this);
    connect(watcher, &QFutureWatcher<CopyResult>::finished, this, [this, watcher, noLaunch, installPath] {
        const CopyResult result = watcher->result();
        // deleteLater rather than delete, because the watcher is still emitting finished.
        watcher->deleteLater();
        copyFinished(result.first, result.second, noLaunch, installPath);
    });
    // The worker captures only the weak pointer and a copy of the path, and logs through its own
    // logger instead of m_logger.
    watcher->setFuture(QtConcurrent::run([alive, installPath]() -> CopyResult {
        // The copy that started this one is still quitting: give it time to let go of its files.
        QThread::sleep(2);
        if (alive.expired())
            return {false, CancelError};
        const detail::UpdateLogger<Installer> logger;
        logger.info(QStringLiteral("starting"));
        const QString source = ownBundle();
        // A relative install path is resolved against the current directory, e.g. "app" run from
        // /opt gives /opt/app.
        const QString destination = QFileInfo(installPath).absoluteFilePath();
        logger.info(QStringLiteral("copying from ") + source + QStringLiteral(" to ") + destination);
        if (!detail::BundleSwap(destination).writable())
            return replaceWithRights(logger, destination);
        const QString error = replaceBundle(destination, [&logger](const QString& step) { logger.info(step); });
        if (!error.isEmpty()) {
            logger.error(error);
            return {false, CopyDirectoryError};
        }
        return {true, CancelError};
    }));
}

// completed is emitted before the command is set and quitRequested last, so the controller has
// closed its view before the quit.
void Installer::copyFinished(bool success, Error error, bool noLaunch, const QString& installPath) {
    if (!success) {
        fail(error);
        return;
    }
    m_logger->info(QStringLiteral("completed"));
    // A default QSettings is handed to the hook, which ignores it.
    updateInfoInSystemRegistry(QSettings());
    sendEvent(QStringLiteral("Completed"), QString(), false);
    emit completed();

    if (!noLaunch) {
        // The executable keeps its place inside the bundle.
        const QString executable = QFileInfo(QDir(installPath), ownExecutableInBundle()).absoluteFilePath();
        m_logger->info(QStringLiteral("shell command init: path ") + installPath +
                       QStringLiteral(", absoluteFilePath ") + executable);
        m_shellCommand = executable;
        // The relaunched copy gets only the updated flag, not the install parameters.
        m_shellArguments = QStringList{QStringLiteral("--%1=true").arg(Parameters::updatedParameter())};
        m_logger->info(QStringLiteral("shell command: ") + m_shellCommand + QLatin1Char(' ') +
                       m_shellArguments.join(QLatin1Char(' ')));
    }
    emit quitRequested();
}

// Runs with no application object and no logger: the tree check comes first, the swap runs only if
// it passes, and any error text goes to stderr with exit code 1.
int Installer::replaceWithPrivileges(const QString& installPath) {
    const QString target = QFileInfo(installPath).absoluteFilePath();
    QString error = notAnInstalledTree(target);
    if (error.isEmpty())
        error = replaceBundle(target, [](const QString&) {});
    if (error.isEmpty())
        return 0;
    std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return 1;
}

void Installer::fail(Error error) {
    // The code is written as its number, e.g. "failed, code: 4" for AdminRightsError.
    const QString text = QStringLiteral("failed, code: ") + QString::number(error);
    m_logger->error(text);
    sendEvent(QStringLiteral("Failed"), QStringLiteral("SoftwareUpdate::Installer: ") + text, false);
    // failed comes before quitRequested, so the controller's failure box appears before the quit
    // request is handled.
    emit failed(error);
    emit quitRequested();
}

}  // namespace SoftwareUpdate
