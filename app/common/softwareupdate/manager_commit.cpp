// The hand-over step of the manager: the command that starts the unpacked copy
// in install mode, pointed at the installed bundle.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "base/version.h"
#include "feedback/analytics.h"
#include "softwareupdate/detail/regular_file.h"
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
    const QString bundle = unpackedBundle(directory);
    if (!bundle.isEmpty()) {
        m_shellCommand = QFileInfo(QDir(bundle).filePath(QStringLiteral("bin/") + m_appId)).absoluteFilePath();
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

QString Manager::unpackedBundle(const QString& directory) const {
    const QDir unpacked(directory);
    for (const QString& candidate : {m_appId, m_appName}) {
        const QFileInfo folder(unpacked.filePath(candidate));
        if (!candidate.isEmpty() && folder.isDir())
            return folder.absoluteFilePath();
    }
    return QString();
}

// The signature covers the archive's bytes, not the version the feed claims
// for it: an older signed release offered as newer must not install.
QString Manager::checkBundleVersion(const QString& bundle) const {
    const QString version =
        QString::fromUtf8(detail::readRegularFile(QDir(bundle).filePath(QStringLiteral("Resources/version")), 256))
            .trimmed();
    if (version.isEmpty())
        return QStringLiteral("bundle without a version");
    if (Base::Version::isLess(version, m_patch.version) || Base::Version::isLess(m_patch.version, version))
        return QStringLiteral("bundle version %1, offered as %2").arg(version, m_patch.version);
    if (!Base::Version::isLess(m_appVersion, version))
        return QStringLiteral("bundle version %1 is not newer than %2").arg(version, m_appVersion);
    return QString();
}

}  // namespace SoftwareUpdate
