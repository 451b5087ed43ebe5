/*
 * Opens files and reveals them in the desktop's file manager. open tries Qt's URL launcher, then
 * the gio command, and logs a warning when neither starts. show asks a FileManager1 service on the
 * session bus to select the item, asynchronously, and falls back to opening the containing folder
 * through open when there is no bus, no such service, or the call fails.
 */
#include "base/linux/linux_file_system.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "base/log.h"

namespace Base {
namespace Linux {

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

void openFolder(const QString& path) {
    // absolutePath is the containing folder: "/tmp/a.txt" gives "/tmp".
    LinuxFileSystem::open(QFileInfo(path).absolutePath());
}

bool hasFileManager(const QDBusConnection& bus) {
    const QDBusConnectionInterface* daemon = bus.interface();
    if (!daemon)
        return false;
    // A service already running and one the bus can start on demand both count.
    if (daemon->isServiceRegistered(fileManagerService).value())
        return true;
    return daemon->activatableServiceNames().value().contains(fileManagerService);
}

}  // namespace

bool LinuxFileSystem::open(const QString& path) {
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (QDesktopServices::openUrl(url))
        return true;
    // The URL as one argument, no shell between.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    // The encoded URL is a separate argument, so spaces or shell characters in the path are not
    // interpreted.
    if (!gio.isEmpty() && QProcess::startDetached(gio, {QStringLiteral("open"), QString::fromLatin1(url.toEncoded())}))
        return true;
    Log::warning(QStringLiteral("FileSystem"), QStringLiteral("Nothing opens %1").arg(url.toString()));
    return false;
}

void LinuxFileSystem::show(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !hasFileManager(bus)) {
        openFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       fileManagerService, QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id; the empty string gives none.
    call << QStringList{QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded())} << QString();
    // The watcher is parented to the application instance and deleted through deleteLater once the
    // answer arrives.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    // path is captured by value, since the answer arrives after show has returned.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [path](QDBusPendingCallWatcher* finished) {
        if (finished->isError())
            openFolder(path);
        finished->deleteLater();
    });
}

}  // namespace Linux
}  // namespace Base
