// The hand-over step of the manager: the command that starts the unpacked copy
// in install mode, pointed at the installed bundle.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "feedback/analytics.h"
#include "softwareupdate/detail/update_logger.h"
#include "softwareupdate/manager.h"
#include "softwareupdate/parameters.h"

namespace SoftwareUpdate {

void Manager::install() {
    install(false);
}

void Manager::install(bool automatic) {
    if (m_state != ReadyState)
        return;
    commit(m_decompressDirectory, automatic);
}

void Manager::commit(const QString& directory, bool automatic) {
    m_logger->info(QStringLiteral("installing"));
    m_logger->info(QStringLiteral("directory: ") + directory);
    if (Feedback::Analytics::instance())
        Feedback::Analytics::addEvent(
            QStringLiteral("Update"), QStringLiteral("Requested"),
            QStringLiteral("From %1 to %2").arg(QCoreApplication::applicationVersion(), m_patch.version));
    setState(InstallingState);
    m_shellCommand.clear();
    m_shellArguments.clear();

    // The bundle is the executable's folder's parent; the archive holds it as
    // one folder named after the application's id or its name.
    const QString installedBundle = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    const QDir unpacked(directory);
    QString bundleName;
    for (const QString& candidate : {m_appId, m_appName}) {
        if (!candidate.isEmpty() && QFileInfo(unpacked.filePath(candidate)).isDir()) {
            bundleName = candidate;
            break;
        }
    }
    if (!bundleName.isEmpty()) {
        const QString executable = bundleName + QStringLiteral("/bin/") + m_appId;
        m_shellCommand = QFileInfo(unpacked.filePath(executable)).absoluteFilePath();
        m_shellArguments << QStringLiteral("--%1=%2").arg(Parameters::installParameter(), installedBundle);
        if (automatic)
            m_shellArguments << QStringLiteral("--%1=true").arg(Parameters::nolaunchParameter());
    }
    m_logger->info(QStringLiteral("shell commands: ") + m_shellCommand + QLatin1Char(' ') +
                   m_shellArguments.join(QLatin1Char(' ')));

    if (m_shellCommand.isEmpty()) {
        fail(PatchFormatError, QString());
        return;
    }
    if (!automatic)
        emit quitRequested();
}

}  // namespace SoftwareUpdate
