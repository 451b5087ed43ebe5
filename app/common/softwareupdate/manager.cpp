/*
 * Implements the manager's check path and its shared upkeep. check() sends the feed request
 * through the pool, checkFinished handles broken exchanges, parse() reads the feed on a worker,
 * and parsed() ends in NoUpdateState, UpdateAvailableState, an automatic download or a failure.
 * m_cancelled is raised by cancel(), reset() and destruction and lowered only when a check starts,
 * while m_run rises on each reset, so results of an abandoned check are dropped. fail() always
 * passes through reset(), which also stops the downloader and removes the update folder. The
 * prepared command runs from the destructor or on aboutToQuit.
 */
#include "softwareupdate/manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QSettings>
#include <QtConcurrent/QtConcurrentRun>

#include "base/dispatch.h"
#include "base/platform.h"
#include "base/shell.h"
#include "feedback/analytics.h"
#include "http/http_downloader.h"
#include "http/http_requests_pool.h"
#include "http/http_simple_request.h"
#include "http/http_simple_response.h"
#include "softwareupdate/detail/archive_check.h"
#include "softwareupdate/detail/bundle_swap.h"
#include "softwareupdate/detail/feed_reader.h"
#include "softwareupdate/detail/tree_removal.h"
#include "softwareupdate/detail/update_logger.h"
#include "softwareupdate/detail/update_paths.h"

namespace SoftwareUpdate {

namespace {

// Settings keys; autoUpdate holds the user's choice.
const QString autoUpdateKey = QStringLiteral("SoftwareUpdate/autoUpdate");
// The version that silent checks should not offer; later() stores an empty string, so nothing is
// skipped.
const QString skipVersionKey = QStringLiteral("SoftwareUpdate/skipVersion");

}  // namespace

Manager::Manager(const QString& appId, const QString& appName, const QString& appVersion, const QString& appCast,
                 quillmark::http::HttpApplicationContext& context,
                 const QSharedPointer<quillmark::http::HttpRequestsPool>& pool, QObject* parent)
    : QObject(parent),
      m_appId(appId),
      m_appName(appName),
      m_appVersion(appVersion),
      m_appCast(appCast),
      m_httpContext(context),
      m_platform(Base::Platform::platform()),
      m_requestsPool(pool),
      m_logger(std::make_unique<detail::UpdateLogger<Manager>>()) {
    m_logger->info(QStringLiteral("appId=") + m_appId + QStringLiteral(", appName=") + m_appName +
                   QStringLiteral(", appVersion=") + m_appVersion + QStringLiteral(", appCast=") + m_appCast);
    // Automatic updating is off when the choice was never stored.
    m_autoUpdateEnabled = QSettings().value(autoUpdateKey, false).toBool();
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &Manager::applicationAboutToQuit);
    // m_state already starts as NoUpdateState, so this reset emits no stateChanged; it raises the
    // cancel flag and clears the update folder.
    reset();
    // Same rule as the installer: the bundle is the executable folder's parent, e.g. /opt/app/bin
    // gives /opt/app.
    const QString bundle = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    m_publicKey = detail::makersPublicKey(bundle);
    // Only logged here; the manager is built even without a key.
    if (m_publicKey.isEmpty())
        m_logger->error(QStringLiteral("no update key in the bundle: updates will be refused"));
    // What an installer stopped mid-way left beside the bundle.
    detail::BundleSwap(bundle, [this](const QString& step) { m_logger->info(step); }).removeLeftovers();
}

Manager::~Manager() {
    // The flag is raised first, so a worker still holding the shared flag sees the cancellation
    // even if it outlives the manager.
    m_cancelled->exchange(true);
    cancelDownloader();
    if (QCoreApplication* application = QCoreApplication::instance())
        disconnect(application, &QCoreApplication::aboutToQuit, this, &Manager::applicationAboutToQuit);
    if (m_shellBehavior == CallOnDestructor)
        runShellCommand();
}

QString Manager::appId() const {
    return m_appId;
}

QString Manager::appName() const {
    return m_appName;
}

QString Manager::appVersion() const {
    return m_appVersion;
}

QString Manager::platform() const {
    return m_platform;
}

void Manager::setPlatform(const QString& platform) {
    m_platform = platform;
}

bool Manager::isAutoUpdateAvailable() const {
    return m_autoUpdateAvailable;
}

void Manager::setAutoUpdateAvailable(bool available) {
    if (m_autoUpdateAvailable == available)
        return;
    m_autoUpdateAvailable = available;
    emit autoUpdateAvailableChanged();
}

bool Manager::isAutoUpdateEnabled() const {
    return m_autoUpdateEnabled;
}

void Manager::setAutoUpdateEnabled(bool enabled) {
    if (m_autoUpdateEnabled == enabled)
        return;
    m_autoUpdateEnabled = enabled;
    // Only the automatic-update choice is written to the settings; beta access is not.
    QSettings().setValue(autoUpdateKey, enabled);
    emit autoUpdateEnabledChanged();
}

bool Manager::isBetaAccessEnabled() const {
    return m_betaAccessEnabled;
}

void Manager::setBetaAccessEnabled(bool enabled) {
    if (m_betaAccessEnabled == enabled)
        return;
    m_betaAccessEnabled = enabled;
    emit betaAccessEnabledChanged();
}

Manager::State Manager::state() const {
    return m_state;
}

Manager::ShellBehavior Manager::shellBehavior() const {
    return m_shellBehavior;
}

void Manager::setShellBehavior(ShellBehavior behavior) {
    m_shellBehavior = behavior;
}

void Manager::setPublicKey(const QByteArray& publicKey) {
    m_publicKey = publicKey;
}

const Patch& Manager::patch() const {
    return m_patch;
}

void Manager::check() {
    check(false);
}

void Manager::check(bool silent) {
    // A check during a download, unpacking or install is ignored rather than queued.
    if (m_state != NoUpdateState && m_state != UpdateAvailableState)
        return;
    m_logger->info(QStringLiteral("checking"));
    // Lowered here because reset() and cancel() leave it raised.
    m_cancelled->exchange(false);
    setState(CheckingState);
    if (!silent)
        emit checkStarted();

    quillmark::http::HttpSimpleRequest request;
    request.url = m_appCast.toStdString();
    auto onResponse = [this, silent](const quillmark::http::HttpSimpleResponse& response) {
        checkFinished(response, silent);
    };
    m_requestsPool->performRequest(request, true, Base::Dispatch::executableInContextThread(this, onResponse));
}

void Manager::checkFinished(const quillmark::http::HttpSimpleResponse& response, bool silent) {
    if (endCheckIfCancelled())
        return;
    // `error` is set only when the exchange itself broke, so the HTTP status
    // says nothing about it: the transport's own text does.
    if (response.error) {
        const QString text = QString::fromStdString(response.error.message());
        m_logger->error(QStringLiteral("check failed, error code: ") + text);
        // A silent check's broken exchange only resets: no updateFailed reaches the user.
        if (silent)
            reset();
        else
            fail(NetworkError, text);
        return;
    }
    parse(QByteArray::fromStdString(response.content), silent);
}

bool Manager::endCheckIfCancelled() {
    // cancel() only raises the flag; a running check ends here once its reply or feed outcome
    // arrives.
    if (!m_cancelled->load())
        return false;
    m_logger->error(QStringLiteral("check cancelled"));
    fail(CancelError, QString());
    return true;
}

void Manager::parse(const QByteArray& data, bool silent) {
    m_logger->info(QStringLiteral("parsing"));
    detail::FeedQuery query;
    query.appVersion = m_appVersion;
    query.platform = m_platform;
    query.betaAccessEnabled = m_betaAccessEnabled;
    query.silent = silent;
    query.skipVersion = QSettings().value(skipVersionKey).toString();
    // Evaluated on the worker: installing is possible when no admin rights are needed or the
    // process already has them.
    query.canInstall = [] { return !detail::needAdmin() || Base::Shell::isAdmin(); };

    // The feed is network content: its reading must never hold up the window.
    // A reset meanwhile (the run's number moves on) drops the outcome.
    const quint64 run = m_run;
    auto* watcher = new QFutureWatcher<detail::FeedOutcome>(this);
    connect(watcher, &QFutureWatcher<detail::FeedOutcome>::finished, this, [this, watcher, run, data, silent] {
        const detail::FeedOutcome outcome = watcher->result();
        watcher->deleteLater();
        // Example: a reset while the feed is read moves m_run from 3 to 4, so the outcome tagged 3
        // is dropped.
        if (run != m_run || m_state != CheckingState)
            return;
        if (!endCheckIfCancelled())
            parsed(outcome, data, silent);
    });
    // The worker gets copies of the data and the query and touches no member of the manager.
    watcher->setFuture(QtConcurrent::run([data, query] { return detail::readFeed(data, query); }));
}

void Manager::parsed(const detail::FeedOutcome& outcome, const QByteArray& data, bool silent) {
    if (!outcome.refusal.isEmpty())
        m_logger->info(QStringLiteral("feed not read: ") + outcome.refusal);
    switch (outcome.result) {
    case detail::FeedOutcome::NotXml:
    case detail::FeedOutcome::Broken:
        // Unreadable feeds are dumped only at trace level; a feed without a channel at info.
        m_logger->trace(QStringLiteral("xml data:\n") + QString::fromUtf8(data));
        break;
    case detail::FeedOutcome::NoChannel:
        m_logger->info(QStringLiteral("xml data:\n") + QString::fromUtf8(data));
        break;
    case detail::FeedOutcome::Found:
    case detail::FeedOutcome::NotFound:
        break;
    }

    const QString errorText = outcome.errorText();
    // An empty text means the outcome is usable; any other text ends the check.
    if (!errorText.isEmpty()) {
        // A feed address answering with an error page or a portal's login page
        // is a network condition: silent checks go quiet about it.
        if (silent) {
            m_logger->error(QStringLiteral("silent check: ") + errorText);
            reset();
        } else {
            fail(ParseError, errorText);
        }
        return;
    }

    if (outcome.result == detail::FeedOutcome::NotFound) {
        m_logger->info(QStringLiteral("no update available"));
        setState(NoUpdateState);
        if (!silent)
            emit updateNotAvailable();
        return;
    }

    m_logger->info(QStringLiteral("update available"));
    m_patch = outcome.patch;
    setState(UpdateAvailableState);
    // The automatic download starts only for a silent check with both automatic flags on and a
    // patch not marked manual; in every other case the patch is offered by signal, silent checks
    // included.
    if (silent && m_autoUpdateAvailable && m_autoUpdateEnabled && !m_patch.manual)
        download(true);
    else
        emit updateAvailable(m_patch);
}

void Manager::skip() {
    // An empty version is refused because storing it would mean nothing is skipped.
    if (m_state != UpdateAvailableState || m_patch.version.isEmpty())
        return;
    m_logger->info(QStringLiteral("skipping"));
    QSettings().setValue(skipVersionKey, m_patch.version);
    reset();
}

void Manager::later() {
    // later() keeps UpdateAvailableState; only the stored skip is cleared.
    if (m_state != UpdateAvailableState)
        return;
    m_logger->info(QStringLiteral("later selected"));
    QSettings().setValue(skipVersionKey, QString());
}

void Manager::cancel() {
    // No state change here: the running step ends itself with CancelError.
    m_cancelled->exchange(true);
    cancelDownloader();
}

void Manager::applicationAboutToQuit() {
    if (m_shellBehavior == CallOnQuit)
        runShellCommand();
}

void Manager::fail(Error error, const QString& description) {
    // Example text: "failed, error: 1, description: <transport text>" for a network failure.
    const QString failure =
        QStringLiteral("failed, error: ") + QString::number(error) + QStringLiteral(", description: ") + description;
    m_logger->error(failure);
    // The log stays on this machine; what leaves it names no user folder.
    if (Feedback::Analytics::instance()) {
        const QString label = QStringLiteral("SoftwareUpdate::Manager: ") + detail::withoutUserFolders(failure);
        Feedback::Analytics::addEvent(QStringLiteral("Update"), QStringLiteral("Failed"), label);
    }
    // reset() runs before the signal, so listeners already see NoUpdateState.
    reset();
    emit updateFailed(error, description);
}

void Manager::reset() {
    m_cancelled->exchange(true);
    // Increasing the run makes pending feed outcomes and earlier downloads' reports stale.
    ++m_run;
    cancelDownloader();
    m_patch = Patch();
    setState(NoUpdateState);
    const QString directory = detail::tempDirectory();
    // An empty folder name from tempDirectory() means there is nothing to remove.
    if (!directory.isEmpty())
        detail::removeOwnTree(directory);
}

void Manager::setState(State state) {
    // Emits stateChanged only on a real change.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void Manager::cancelDownloader() {
    if (!m_downloader)
        return;
    // Cancelled before the pointer is dropped, so the transfer stops even if the downloader object
    // lives on.
    m_downloader->Cancel();
    m_downloader.reset();
}

// The installer runs as the user and asks for administrator rights itself when
// the bundle's folder needs them: a window started through pkexec has no display.
void Manager::runShellCommand() {
    if (m_shellCommand.isEmpty())
        return;
    if (!Base::Shell::runApplication(m_shellCommand, m_shellArguments, Base::Shell::UserPrivileges, false))
        fail(ShellError, QString());
}

}  // namespace SoftwareUpdate
