/*
 * Records and looks up, per application and version, the folder it was started from, in a registry
 * shared by the organisation's applications. Keys take the form application/version/Directory, so
 * a start of App 2.1 from /opt/app writes /opt/app under App/2.1/Directory. find() walks the
 * versions under one application, and findLastExistingVerstionOf() picks the newest whose folder
 * is still there.
 */
#include "feedback/application_finder.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include "base/version.h"

namespace Feedback {

namespace {

const QString directoryKey = QStringLiteral("Directory");

QSettings registry() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                     QStringLiteral("ApplicationDirectories"));
}

}  // namespace

void ApplicationFinder::commitAppLaunch() {
    QSettings store = registry();
    store.setValue(QStringLiteral("%1/%2/%3")
                       .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion(), directoryKey),
                   QCoreApplication::applicationDirPath());
}

std::vector<AppSearchResult> ApplicationFinder::find(const QString& name) {
    QSettings store = registry();
    std::vector<AppSearchResult> results;
    // An application that was never recorded yields an empty list without entering a group.
    if (!store.childGroups().contains(name, Qt::CaseSensitive))
        return results;
    store.beginGroup(name);
    const QStringList versions = store.childGroups();
    results.reserve(versions.size());
    for (const QString& version : versions)
        results.push_back({version, store.value(QStringLiteral("%1/%2").arg(version, directoryKey)).toString()});
    return results;
}

std::optional<AppSearchResult> ApplicationFinder::findLastExistingVerstionOf(const QString& name) {
    std::optional<AppSearchResult> newest;
    for (AppSearchResult& result : find(name)) {
        // An empty path names the current folder, which exists.
        if (!QDir(result.directory).exists())
            continue;
        // Versions compare by number, so 2.10 beats 2.9, which a text comparison would not.
        if (!newest || Base::Version::isLess(newest->version, result.version))
            newest = std::move(result);
    }
    return newest;
}

}  // namespace Feedback
