// Plays the application in the updater's end-to-end test; built twice, the
// builds differing only in UPDATE_APP_VERSION.
//
//   update_app --feed URL --mode manual|automatic   checks, downloads, verifies,
//       unpacks and hands over, then quits as the application would
//   update_app --suinstall=ROOT [--sunolaunch=true]  runs the installer
//   update_app --suinstall=ROOT --suprivileged=true  the swap alone, as pkexec runs it
//   update_app --suupdated=true                      the relaunched application
//   update_app --print-version
//
// Reports go to files in the folder named by UPDATE_APP_REPORTS: "failed"
// (the manager's failure), "installed" (the installer's outcome), "relaunched"
// (version and arguments of the relaunched copy). UPDATE_APP_PUBLIC_KEY, when
// set, is the key the update must be signed with.

#include <cstdio>
#include <memory>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSharedPointer>

#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "softwareupdate/installer.h"
#include "softwareupdate/manager.h"
#include "softwareupdate/parameters.h"

namespace {

void report(const QString& name, const QByteArray& text) {
    const QString folder = qEnvironmentVariable("UPDATE_APP_REPORTS");
    if (folder.isEmpty())
        return;
    // Written whole under another name first: the test may look at any moment.
    const QString path = QDir(folder).filePath(name);
    QFile file(path + ".part");
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush()) {
        file.close();
        QFile::rename(path + ".part", path);
    }
}

int runInstaller(QCoreApplication& application, const QSharedPointer<SoftwareUpdate::Parameters>& parameters) {
    int status = 0;
    {
        SoftwareUpdate::Installer installer(parameters, QStringLiteral("update-app"));
        QObject::connect(&installer, &SoftwareUpdate::Installer::completed, [] { report("installed", "completed"); });
        QObject::connect(&installer, &SoftwareUpdate::Installer::failed,
                         [&status](SoftwareUpdate::Installer::Error error) {
                             status = 1;
                             report("installed", "failed " + QByteArray::number(error));
                         });
        QObject::connect(&installer, &SoftwareUpdate::Installer::quitRequested, &application, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        installer.install();
        application.exec();
    }  // the installer relaunches the updated application here
    return status;
}

int runApplication(QCoreApplication& application, const QString& feed, bool automatic) {
    quillmark::http::HttpApplicationContext context{boost::function<void(boost::exception_ptr)>()};
    QSharedPointer<quillmark::http::HttpRequestsPool> pool(new quillmark::http::HttpRequestsPool(context, 4));
    int status = 0;
    {
        SoftwareUpdate::Manager manager(QStringLiteral("updapp"), QStringLiteral("UpdApp"),
                                        QStringLiteral(UPDATE_APP_VERSION), feed, context, pool);
        if (qEnvironmentVariableIsSet("UPDATE_APP_PUBLIC_KEY"))
            manager.setPublicKey(qgetenv("UPDATE_APP_PUBLIC_KEY"));
        QObject::connect(&manager, &SoftwareUpdate::Manager::updateFailed,
                         [&](SoftwareUpdate::Manager::Error error, const QString& description) {
                             status = 1;
                             report("failed", QByteArray::number(error) + " " + description.toUtf8());
                             application.quit();
                         });
        QObject::connect(&manager, &SoftwareUpdate::Manager::updateNotAvailable, [&] {
            status = 1;
            report("failed", "no update");
            application.quit();
        });
        if (automatic) {
            manager.setAutoUpdateEnabled(true);
            // The user quits some time after the silent update was prepared.
            QObject::connect(&manager, &SoftwareUpdate::Manager::stateChanged, [&] {
                if (manager.state() == SoftwareUpdate::Manager::InstallingState)
                    application.quit();
            });
            manager.check(true);
        } else {
            QObject::connect(&manager, &SoftwareUpdate::Manager::updateAvailable, &manager,
                             [&manager] { manager.download(); });
            QObject::connect(&manager, &SoftwareUpdate::Manager::extractCompleted, &manager,
                             [&manager] { manager.install(); });
            QObject::connect(&manager, &SoftwareUpdate::Manager::quitRequested, &application, &QCoreApplication::quit,
                             Qt::QueuedConnection);
            manager.check(false);
        }
        application.exec();
    }  // the manager hands over here
    return status;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
    QCoreApplication::setApplicationName(QStringLiteral("UpdApp"));
    QCoreApplication::setApplicationVersion(QStringLiteral(UPDATE_APP_VERSION));

    auto parameters = QSharedPointer<SoftwareUpdate::Parameters>::create(QCoreApplication::arguments());
    if (parameters->isPrivileged())
        return SoftwareUpdate::Installer::replaceWithPrivileges(parameters->installPath());
    if (parameters->isInstall())
        return runInstaller(application, parameters);
    if (parameters->isUpdated()) {
        const QStringList arguments = QCoreApplication::arguments().mid(1);
        report("relaunched", QByteArray(UPDATE_APP_VERSION) + " " + arguments.join(' ').toUtf8());
        return 0;
    }

    QCommandLineParser parser;
    const QCommandLineOption feedOption(QStringLiteral("feed"), QString(), QStringLiteral("url"));
    const QCommandLineOption modeOption(QStringLiteral("mode"), QString(), QStringLiteral("mode"));
    const QCommandLineOption versionOption(QStringLiteral("print-version"));
    parser.addOptions({feedOption, modeOption, versionOption});
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(versionOption)) {
        std::printf("%s\n", UPDATE_APP_VERSION);
        return 0;
    }
    return runApplication(application, parser.value(feedOption), parser.value(modeOption) == "automatic");
}
