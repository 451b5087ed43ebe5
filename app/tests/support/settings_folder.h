#pragma once
// For the test programs that use the application's settings store, in this
// process and in the processes it starts.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace qmtest {

// The names the settings store files its entries under.
inline void nameTestApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Audrel"));
}

// Points the settings store of this process, and of the processes it starts,
// at `folder`. Call before the store is first used.
inline bool useOwnSettingsFolder(const QTemporaryDir& folder) {
    if (!folder.isValid())
        return false;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    return true;
}

}  // namespace qmtest
