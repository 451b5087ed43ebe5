#include "softwareupdate/detail/update_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "base/file_system.h"

namespace SoftwareUpdate {
namespace detail {

QString tempDirectory() {
    const QString location = Base::FileSystem::location(QStandardPaths::AppDataLocation, true, false);
    return location.isEmpty() ? QString() : QDir(location).filePath(QStringLiteral("SoftwareUpdate"));
}

// Trying is the only answer that also covers read-only mounts and ACLs.
bool needAdmin() {
    QFile probe(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("check.write")));
    if (!probe.open(QIODevice::WriteOnly))
        return true;
    probe.close();
    probe.remove();
    return false;
}

}  // namespace detail
}  // namespace SoftwareUpdate
