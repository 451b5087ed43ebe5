#pragma once
// Starts the crash handler when the application starts and keeps its upload
// settings up to date: the upload address and the annotation key of the version
// come from the settings "Crash/ServerUrl" and "Crash/AppVersionKey", which a
// small JSON file on the makers' service may change for the next start.

#include <unordered_map>

#include <QSharedPointer>
#include <QString>

namespace quillmark::http {
class HttpRequestsPool;
}  // namespace quillmark::http

namespace Base {

class CrashDump {
public:
    // Opens the database in `databaseFolder` with uploads on and starts the
    // handler from the folder in CRASHPAD_PATH, else "../Helpers/" beside the
    // executable. Failures are logged and the application goes on. `logFiles`
    // are not attached.
    static void init(const QString& databaseFolder, const QString& serverUrl,
                     const std::unordered_map<QString, QString>& logFiles);

    // Fetches the settings file at `settingsUrl` and stores what it says for the
    // next init. Returns at once; the reply is handled on the pool's I/O thread.
    // Only a reply with status 200 whose JSON has the expected shape and an
    // https upload address is taken (a loopback address only when the settings
    // file itself came from the loopback host).
    static void updateSettings(const QSharedPointer<quillmark::http::HttpRequestsPool>& pool,
                               const QString& settingsUrl);

    // The key of the crash-collection service that upload addresses carry:
    // the setting "Crash/UploadKey", else the built-in one.
    static QString uploadKey();
};

}  // namespace Base
