/*
 * Fills in the product's own links on the family table. Its feeds and settings files are on the
 * download host over HTTPS, its help and tutorial pages are on the www host with the source and
 * language parameters, and it adds its crash endpoint.
 */
#include "converter/application_links.h"

#include <QUrl>

#include "base/crash_dump.h"

namespace Audrel {

namespace {

// The feeds and settings files live on the download host, under HTTPS.
QString onDownloadHost(const QString& host, const char* path) {
    // The path is appended as it stands, so it must begin with a slash.
    return QStringLiteral("https://") + host + QLatin1String(path);
}

}  // namespace

QString ApplicationLinks::downloadXmlUrl() const {
    return onDownloadHost(host("download"), "/app/appcast/tollan.xml");
}

// The help and tutorial pages go over plain HTTP and carry the parameters; the feeds and settings
// files carry none.
QString ApplicationLinks::webHelpUrl() const {
    return withParams(QStringLiteral("http://%1/howto/extract-audio-from-video").arg(host("www")));
}

QString ApplicationLinks::webMessagesUrl() const {
    return onDownloadHost(host("download"), "/app/messages/tollan.xml");
}

QString ApplicationLinks::crashServerUrl() const {
    // The key comes from the settings store: it must not add to the query.
    const QByteArray key = QUrl::toPercentEncoding(Base::CrashDump::uploadKey());
    return QStringLiteral("https://%1/api/2687315/minidump/?sentry_key=%2")
        .arg(host("crash"), QString::fromLatin1(key));
}

QString ApplicationLinks::crashSettingsUrl() const {
    return onDownloadHost(host("download"), "/app/settings/audrel.crash.json");
}

QString ApplicationLinks::webVideoTutorial() const {
    return withParams(QStringLiteral("http://%1/video/audrel-tutorial").arg(host("www")));
}

QString ApplicationLinks::webAdvertisementUrl() const {
    return onDownloadHost(host("download"), "/app/advertisement/tollan.xml");
}

QString ApplicationLinks::webAchievementsUrl() const {
    return QString();
}

QString ApplicationLinks::webGamificationUrl() const {
    return QString();
}

}  // namespace Audrel
