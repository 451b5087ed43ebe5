#pragma once
// The engine of the self-updater: checks the update feed, silently or on
// request, and carries one update at a time through the fixed chain of steps
// (feed, choice, download, unpacking, hand-over), reporting each through
// signals. Every failure goes through fail(), which logs, reports it to
// analytics, returns to NoUpdateState and emits updateFailed.
//
// Lives on the GUI thread; the feed's reply, the downloader's reports and the
// unpacking worker's reports come back to it queued and are dropped once the
// manager is gone. A downloaded archive is unpacked only after its signature
// (and its MD5, when the feed gives one) has been checked, and handed over
// only when the bundle inside declares the offered version. The hand-over
// command, once prepared, runs when the manager is destroyed (or on the
// application's aboutToQuit).

#include <atomic>
#include <memory>

#include <boost/shared_ptr.hpp>

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include "http/http_application_context.h"
#include "softwareupdate/patch.h"

namespace quillmark::http {
class HttpDownloader;
class HttpRequestsPool;
struct HttpSimpleResponse;
}  // namespace quillmark::http

namespace SoftwareUpdate {

namespace detail {
template <class Owner>
class UpdateLogger;
struct FeedOutcome;
}  // namespace detail

class Manager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString appId READ appId CONSTANT)
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(bool autoUpdateAvailable READ isAutoUpdateAvailable WRITE setAutoUpdateAvailable NOTIFY
                   autoUpdateAvailableChanged)
    Q_PROPERTY(
        bool autoUpdateEnabled READ isAutoUpdateEnabled WRITE setAutoUpdateEnabled NOTIFY autoUpdateEnabledChanged)
    Q_PROPERTY(
        bool betaAccessEnabled READ isBetaAccessEnabled WRITE setBetaAccessEnabled NOTIFY betaAccessEnabledChanged)
    Q_PROPERTY(SoftwareUpdate::Manager::State state READ state NOTIFY stateChanged)

public:
    enum State {
        NoUpdateState = 0,
        CheckingState = 1,
        UpdateAvailableState = 2,
        DownloadingState = 3,
        ExtractingState = 4,
        ReadyState = 5,
        InstallingState = 6
    };
    Q_ENUM(State)

    enum Error {
        CancelError = 0,
        NetworkError = 1,
        ParseError = 2,
        AutoUrlError = 3,
        FileSystemError = 4,
        DecompressError = 5,
        NoAdminRightsError = 6,
        CorrectPermissionsError = 7,
        ShellError = 8,
        PatchFormatError = 9
    };
    Q_ENUM(Error)

    enum ShellBehavior { CallOnDestructor = 0, CallOnQuit = 1 };
    Q_ENUM(ShellBehavior)

    // `appId` also names the executable inside the bundle; `appCast` is the
    // feed's URL. Reads the stored automatic-update choice and clears what an
    // earlier run left in the update folder.
    Manager(const QString& appId, const QString& appName, const QString& appVersion, const QString& appCast,
            quillmark::http::HttpApplicationContext& context,
            const QSharedPointer<quillmark::http::HttpRequestsPool>& pool, QObject* parent = nullptr);
    ~Manager() override;

    QString appId() const;
    QString appName() const;
    QString appVersion() const;
    // The word matched against the feed's "sparkle:os".
    QString platform() const;
    void setPlatform(const QString& platform);
    // Whether a silent check may download and install on its own.
    bool isAutoUpdateAvailable() const;
    void setAutoUpdateAvailable(bool available);
    // The user's choice, kept in the settings store.
    bool isAutoUpdateEnabled() const;
    void setAutoUpdateEnabled(bool enabled);
    // Not stored here: the settings view keeps it.
    bool isBetaAccessEnabled() const;
    void setBetaAccessEnabled(bool enabled);
    State state() const;
    ShellBehavior shellBehavior() const;
    void setShellBehavior(ShellBehavior behavior);
    // The update on offer; after a check that found nothing newer, the earlier one.
    const Patch& patch() const;

    void install(bool automatic);
    // The base64 Ed25519 key that update archives must be signed with; the
    // one shipped in the bundle unless a test that signs its own archives
    // sets another. Never read from the settings.
    void setPublicKey(const QByteArray& publicKey);

signals:
    void autoUpdateAvailableChanged();
    void autoUpdateEnabledChanged();
    void betaAccessEnabledChanged();
    void stateChanged();
    void checkStarted();
    void updateNotAvailable();
    void updateAvailable(SoftwareUpdate::Patch patch);
    void updateFailed(SoftwareUpdate::Manager::Error error, QString description);
    void downloadProgress(qlonglong received, qlonglong total);
    void downloadCompleted();
    void extractProgress(int completeness);
    void extractCompleted();
    void quitRequested();

public slots:
    // Only in NoUpdateState and UpdateAvailableState. A silent check reports
    // neither its start nor "nothing newer", and its failures only reset.
    void check(bool silent);
    void check();
    // Never offer the current version again in silent checks.
    void skip();
    // Offer it again at the next check.
    void later();
    void download();
    void install();
    // The running step ends on its own with CancelError.
    void cancel();

protected slots:
    void applicationAboutToQuit();

private:
    void checkFinished(const quillmark::http::HttpSimpleResponse& response, bool silent);
    // After cancel() the check ends with CancelError.
    bool endCheckIfCancelled();
    // Reads the feed on a worker; parsed() ends the check with its outcome.
    void parse(const QByteArray& data, bool silent);
    void parsed(const detail::FeedOutcome& outcome, const QByteArray& data, bool silent);
    void download(bool automatic);
    // `event` is the downloader's final event; `digest` the MD5 of the bytes written;
    // `tooLong` whether the archive went past the size it may have.
    void downloadFinished(quint64 run, int event, const QString& digest, bool tooLong, bool automatic);
    void verify(const QString& digest, bool automatic);
    void decompress(bool automatic);
    void extractReported(quint64 run, int percent, const QString& errorText);
    void extractFinished(quint64 run, int result, const QString& type, const QString& directory, bool automatic);
    void commit(const QString& directory, bool automatic);
    // The bundle folder inside the unpacked `directory`; empty when missing.
    QString unpackedBundle(const QString& directory) const;
    // Empty when the unpacked bundle declares the offered version and that is newer.
    QString checkBundleVersion(const QString& bundle) const;

    void fail(Error error, const QString& description);
    void reset();
    void setState(State state);
    void cancelDownloader();
    void runShellCommand();

    const QString m_appId;
    const QString m_appName;
    const QString m_appVersion;
    QString m_appCast;
    quillmark::http::HttpApplicationContext m_httpContext;
    boost::shared_ptr<quillmark::http::HttpDownloader> m_downloader;
    QString m_platform;
    bool m_autoUpdateAvailable = true;
    bool m_autoUpdateEnabled = false;
    bool m_betaAccessEnabled = false;
    State m_state = NoUpdateState;
    ShellBehavior m_shellBehavior = CallOnDestructor;
    Patch m_patch;
    QString m_patchFile;
    QByteArray m_publicKey;
    QString m_decompressDirectory;
    // The new copy's executable and its arguments, each one argument: the
    // command starts without a shell, so nothing in them is quoted.
    QString m_shellCommand;
    QStringList m_shellArguments;
    // Shared with the unpacking worker, which may outlive the manager.
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    // Numbers each download; reports of an earlier one, or of one that has
    // already failed, find another number and are dropped, so that a run
    // fails once.
    quint64 m_run = 0;
    QSharedPointer<quillmark::http::HttpRequestsPool> m_requestsPool;
    std::unique_ptr<detail::UpdateLogger<Manager>> m_logger;
};

}  // namespace SoftwareUpdate
