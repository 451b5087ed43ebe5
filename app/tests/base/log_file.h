#pragma once
// For the test programs that start the process log.

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace basetest {

// Log files are named to the second, so every program gets a data folder of its
// own, and programs running side by side never share a file. Call before the log
// starts.
inline bool useOwnDataFolder(const QTemporaryDir& folder) {
    if (!folder.isValid())
        return false;
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path()));
    QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Audrel"));
    return true;
}

// The lines written to a log file so far.
inline QStringList logFileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace basetest
