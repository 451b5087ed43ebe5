#include "softwareupdate/installer.h"

#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPair>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include "base/file_system.h"
#include "base/shell.h"
#include "feedback/analytics.h"
#include "softwareupdate/detail/update_logger.h"
#include "softwareupdate/parameters.h"

namespace SoftwareUpdate {

namespace {

using CopyResult = QPair<bool, Installer::Error>;

const QString category = QStringLiteral("Update");

void sendEvent(const QString& action, const QString& label, bool async) {
    if (Feedback::Analytics::instance())
        Feedback::Analytics::addEvent(category, action, label, boost::none, async);
}

// The bundle is the executable's folder's parent.
QString ownBundle() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

}  // namespace

Installer::Installer(const QSharedPointer<Parameters>& parameters, const QString& installerId, QObject* parent)
    : QObject(parent),
      m_parameters(parameters),
      m_installerId(installerId),
      m_logger(std::make_unique<detail::UpdateLogger<Installer>>()) {
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &Installer::applicationAboutToQuit);
}

Installer::~Installer() {
    if (QCoreApplication* application = QCoreApplication::instance())
        disconnect(application, &QCoreApplication::aboutToQuit, this, &Installer::applicationAboutToQuit);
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
    if (m_shellCommand.isEmpty())
        return;
    if (!Base::Shell::runApplication(m_shellCommand, m_shellArguments, Base::Shell::InheritedPrivileges, false))
        emit failed(ShellError);
}

void Installer::updateInfoInSystemRegistry(QSettings&& settings) const {
    Q_UNUSED(settings)
}

void Installer::applicationAboutToQuit() {
    if (m_shellBehavior == CallOnQuit)
        runShellCommand();
}

void Installer::install() {
    m_logger->info(QStringLiteral("install update requested"));
    sendEvent(QStringLiteral("Started"), QString(), true);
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

    std::weak_ptr<int> alive = m_alive;
    auto* watcher = new QFutureWatcher<CopyResult>(this);
    connect(watcher, &QFutureWatcher<CopyResult>::finished, this, [this, watcher, noLaunch, installPath] {
        const CopyResult result = watcher->result();
        watcher->deleteLater();
        copyFinished(result.first, result.second, noLaunch, installPath);
    });
    watcher->setFuture(QtConcurrent::run([alive, installPath]() -> CopyResult {
        // The copy that started this one is still quitting: give it time to let go of its files.
        QThread::sleep(2);
        if (alive.expired())
            return {false, CancelError};
        const detail::UpdateLogger<Installer> logger;
        logger.info(QStringLiteral("starting"));
        const QString source = ownBundle();
        const QString destination = QFileInfo(installPath).absoluteFilePath();
        logger.info(QStringLiteral("copying from ") + source + QStringLiteral(" to ") + destination);
        if (!Base::FileSystem::copy(source, destination, true, true))
            return {false, CopyDirectoryError};
        return {true, CancelError};
    }));
}

void Installer::copyFinished(bool success, Error error, bool noLaunch, const QString& installPath) {
    if (!success) {
        fail(error);
        return;
    }
    m_logger->info(QStringLiteral("completed"));
    updateInfoInSystemRegistry(QSettings());
    sendEvent(QStringLiteral("Completed"), QString(), false);
    emit completed();

    if (!noLaunch) {
        // The executable keeps its place inside the bundle.
        const QString relative = QDir(ownBundle()).relativeFilePath(QCoreApplication::applicationFilePath());
        const QString executable = QFileInfo(QDir(installPath), relative).absoluteFilePath();
        m_logger->info(QStringLiteral("shell command init: path ") + installPath +
                       QStringLiteral(", absoluteFilePath ") + executable);
        m_shellCommand = executable;
        m_shellArguments = QStringList{QStringLiteral("--%1=true").arg(Parameters::updatedParameter())};
        m_logger->info(QStringLiteral("shell command: ") + m_shellCommand + QLatin1Char(' ') +
                       m_shellArguments.join(QLatin1Char(' ')));
    }
    emit quitRequested();
}

void Installer::fail(Error error) {
    const QString text = QStringLiteral("failed, code: ") + QString::number(error);
    m_logger->error(text);
    sendEvent(QStringLiteral("Failed"), QStringLiteral("SoftwareUpdate::Installer: ") + text, false);
    emit failed(error);
    emit quitRequested();
}

}  // namespace SoftwareUpdate
