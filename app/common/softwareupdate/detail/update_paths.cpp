#include "softwareupdate/detail/update_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include "base/file_system.h"

namespace SoftwareUpdate {
namespace detail {

QString tempDirectory() {
    const QString location = Base::FileSystem::location(QStandardPaths::AppDataLocation, true, false);
    return location.isEmpty() ? QString() : QDir(location).filePath(QStringLiteral("SoftwareUpdate"));
}

namespace {

// Whole folders only: "/home/ann" stays in "/home/anna".
void replaceFolder(QString& text, const QString& folder, const QString& placeholder) {
    if (folder.size() < 2)
        return;
    const QString followedByEnd = QStringLiteral("(?=/|\\s|$|[\"',;:)\\]])");
    text.replace(QRegularExpression(QRegularExpression::escape(folder) + followedByEnd), placeholder);
}

}  // namespace

QString withoutUserFolders(QString text) {
    // The update folder lies in the home folder: it goes first.
    replaceFolder(text, tempDirectory(), QStringLiteral("<update folder>"));
    replaceFolder(text, QDir::homePath(), QStringLiteral("~"));
    return text;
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
