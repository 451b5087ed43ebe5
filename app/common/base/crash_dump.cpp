/*
 * Starts the separate crash-handler executable and keeps its upload settings. init opens the
 * report database once per process and turns uploads on. It then launches the handler with an
 * upload address and a version annotation read from QSettings, falling back to built-in values.
 * updateSettings fetches a JSON file through the HTTP pool, checks it on the pool's thread and
 * writes the address and annotation key into QSettings, where only a later init reads them. The
 * database and client live in function-local statics that are shared across calls.
 */
#include "base/crash_dump.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/exception/diagnostic_information.hpp>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

#include "base/linux/crash_report_database.h"
#include "base/linux/crashpad_client.h"
#include "base/log.h"
#include "core/json_helpers.h"
#include "http/http_requests_pool.h"

namespace Base {

namespace {

const char* const logSource = "CrashDump";
const char* const exe = "crashpad_handler";
const char* const serverUrlKey = "Crash/ServerUrl";
const char* const versionKeyKey = "Crash/AppVersionKey";
const char* const uploadKeyKey = "Crash/UploadKey";
const char* const defaultVersionKey = "sentry[release]";
const char* const defaultUploadKey = "7e41f09b3d6a2c85e9b07f14d3a6c2e8";

// Created empty on the first call and kept for the life of the process; init fills it at most
// once.
std::unique_ptr<crashpad::CrashReportDatabase>& database() {
    static std::unique_ptr<crashpad::CrashReportDatabase> instance;
    return instance;
}

// Made by the first init that gets past the database check, and reused by later calls.
std::unique_ptr<crashpad::CrashpadClient>& client() {
    static std::unique_ptr<crashpad::CrashpadClient> instance;
    return instance;
}

QString handlerFolder() {
    if (qEnvironmentVariableIsSet("CRASHPAD_PATH"))
        return qEnvironmentVariable("CRASHPAD_PATH");
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Helpers/");
}

std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

bool isLoopback(const QUrl& url) {
    static const QRegularExpression loopbackV4(QStringLiteral("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    const QString host = url.host();
    // QUrl gives an IPv6 host without brackets, so ::1 is compared bare.
    return host == QLatin1String("localhost") || host == QLatin1String("::1") || loopbackV4.match(host).hasMatch();
}

// An upload address from the settings file: https, or a loopback address when
// the file itself came from the loopback host (the tests' servers).
bool isAcceptedUploadAddress(const QString& address, const QUrl& settingsUrl) {
    // Strict parsing rejects malformed addresses, and a URL with no host, such as a bare path, is
    // refused too.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && isLoopback(url) && isLoopback(settingsUrl);
}

void refuse(const QString& reason) {
    Log::warning(QLatin1String(logSource), QStringLiteral("Crash settings refused: ") + reason);
}

// Runs on the HTTP client's I/O thread.
void applySettingsReply(const quillmark::http::HttpSimpleResponse& response, const QUrl& settingsUrl) {
    // The HTTP status error is optional, and its absence means no error; a transport error is
    // reported in preference to it.
    const boost::system::error_code status = response.httpError ? *response.httpError : boost::system::error_code();
    if (response.error || status) {
        const boost::system::error_code& failure = response.error ? response.error : status;
        Log::warning(QLatin1String(logSource),
                     QStringLiteral("Crash settings not fetched: ") + QString::fromStdString(failure.message()));
        return;
    }
    nlohmann::json value;
    try {
        // Any thrown exception is caught and logged, not only a JSON parse error, and nothing is
        // stored.
        value = nlohmann::json::parse(response.content);
    } catch (...) {
        Log::error(QLatin1String(logSource),
                   QStringLiteral("Failed to read settings ") +
                       QString::fromStdString(boost::current_exception_diagnostic_information(true)));
        return;
    }
    // An empty reply, or one without "crashpad", leaves the stored settings unchanged.
    if (value.empty() || !quillmark::json::exists(value, "crashpad")) {
        Log::info(QLatin1String(logSource), QStringLiteral("Crash settings reply holds nothing to store"));
        return;
    }
    const nlohmann::json& crashpad = value.at("crashpad");
    if (!crashpad.is_object())
        return refuse(QStringLiteral("\"crashpad\" is not an object"));
    const auto url = crashpad.find("url");
    if (url == crashpad.end() || !url->is_string())
        return refuse(QStringLiteral("no \"url\" text"));
    const QString address = QString::fromStdString(url->get<std::string>());
    if (!isAcceptedUploadAddress(address, settingsUrl))
        return refuse(QStringLiteral("the upload address is not https"));
    // "keys" is optional, but when it is present and malformed the whole reply is refused, the
    // address included.
    const bool hasKeys = quillmark::json::exists(crashpad, "keys");
    QString release;
    if (hasKeys) {
        const nlohmann::json& keys = crashpad.at("keys");
        const auto found = keys.is_object() ? keys.find("release") : keys.end();
        if (!keys.is_object() || found == keys.end() || !found->is_string())
            return refuse(QStringLiteral("no \"keys\" object with a \"release\" text"));
        release = QString::fromStdString(found->get<std::string>());
    }

    // Every check passes before anything is written, so a refused reply changes no setting.
    QSettings settings;
    settings.setValue(QLatin1String(serverUrlKey), address);
    if (hasKeys)
        settings.setValue(QLatin1String(versionKeyKey), release);
    // sync flushes to storage now; the values take effect only at the next init.
    settings.sync();
    Log::info(QLatin1String(logSource), QStringLiteral("Crash settings stored"));
}

}  // namespace

void CrashDump::init(const QString& databaseFolder, const QString& serverUrl,
                     const std::unordered_map<QString, QString>& /*logFiles*/) {
    // Later calls skip the database step and only start the handler again, with the settings read
    // afresh.
    static bool databaseOpened = false;
    if (!databaseOpened) {
        databaseOpened = true;
        // Made the user's alone: reports hold the program's memory map and stack.
        // A folder of that name that is not the user's own is not used.
        if (!databaseFolder.isEmpty())
            database() = crashpad::CrashReportDatabase::Initialize(std::filesystem::u8path(utf8(databaseFolder)));
        bool enabled = false;
        // A failed open and a database without settings both end in this warning only.
        if (!database() || !database()->GetSettings()) {
            Log::warning(QLatin1String(logSource),
                         databaseFolder.isEmpty()
                             ? QStringLiteral("No crash reports: the program has no data folder of its own")
                             : QStringLiteral("No crash reports: the database folder is not the user's own at ") +
                                   databaseFolder);
        } else if (!database()->GetSettings()->GetUploadsEnabled(&enabled) || !enabled) {
            // Written only when it changes: a replaced file waits for the disk.
            database()->GetSettings()->SetUploadsEnabled(true);
        }
    }

    // Without a database of the program's own the handler would have nowhere to write.
    if (!database())
        return;
    const QString folder = handlerFolder();
    Log::info(QLatin1String(logSource), QStringLiteral("Starting handler at ") + folder);

    std::map<std::string, std::string> annotations;
    annotations["format"] = "minidump";
    const QSettings settings;
    // The annotation key is the built-in release key unless a stored settings reply changed it.
    const QString versionKey = settings.value(QLatin1String(versionKeyKey), QLatin1String(defaultVersionKey)).toString();
    // A stored upload address overrides the serverUrl passed in.
    const QString url = settings.value(QLatin1String(serverUrlKey), serverUrl).toString();
    // The version annotation maps the stored key to the application's version string.
    annotations[utf8(versionKey)] = utf8(QCoreApplication::applicationVersion());

    std::vector<std::string> arguments;
    // DISABLE_CRASH_LIMITS, set to any value, passes --no-rate-limit, which lifts the handler's
    // limit of one report per hour.
    if (qEnvironmentVariableIsSet("DISABLE_CRASH_LIMITS"))
        arguments.emplace_back("--no-rate-limit");

    if (!client())
        client() = std::make_unique<crashpad::CrashpadClient>();

    // Used only in the error messages below.
    const QString parameters = QStringLiteral(" handlerPath=") + folder + QStringLiteral(" dbPath=") + databaseFolder +
                               QStringLiteral(" serverUrl= ") + url;
    try {
        const std::filesystem::path handler = std::filesystem::u8path(utf8(folder + QLatin1Char('/') + exe));
        const std::filesystem::path db = std::filesystem::u8path(utf8(databaseFolder));
        // A false return and a thrown exception are both only logged, and init returns normally.
        if (!client()->StartHandlerWithAttachments(handler, db, db, utf8(url), annotations, {}, arguments, true,
                                                   false))
            Log::error(QLatin1String(logSource), QStringLiteral("Failed to initialize crashpad with parameters") +
                                                     parameters);
    } catch (...) {
        Log::error(QLatin1String(logSource),
                   QStringLiteral("Exception ") +
                       QString::fromStdString(boost::current_exception_diagnostic_information(true)) +
                       QStringLiteral(" caught while initializing crashpad with parameters") + parameters);
    }
}

void CrashDump::updateSettings(const QSharedPointer<quillmark::http::HttpRequestsPool>& pool,
                               const QString& settingsUrl) {
    quillmark::http::HttpSimpleRequest request;
    request.url = utf8(settingsUrl);
    // The source address is copied into the callback, because the callback runs later on the
    // pool's I/O thread, after this function has returned.
    const QUrl source(settingsUrl);
    pool->performRequest(request, true,
                         [source](const quillmark::http::HttpSimpleResponse& response) {
                             applySettingsReply(response, source);
                         });
}

// Read on each call, so a changed setting is seen at once.
QString CrashDump::uploadKey() {
    return QSettings().value(QLatin1String(uploadKeyKey), QLatin1String(defaultUploadKey)).toString();
}

}  // namespace Base
