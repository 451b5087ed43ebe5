/*
 * Runs the shared start-up in a fixed order: options are parsed, a privileged update run is handed
 * off, the names are set and the application object is made, then logging, crash reporting, the
 * translator, the single-instance check, resources and services, and finally either the installer
 * loop or the product's runApp. Lower levels fill the virtual hooks, which run() reaches at set
 * points: specificCmdOptions while parsing, beforeSpecificApplicationCreated before the
 * application object, initSpecificLogging after the log starts, and initSpecificResources and
 * initSpecificSingletons after the instance check. m_parser, m_parameters and m_logFiles are
 * filled early and read by later steps, so the order inside run() is load-bearing.
 */
#include "gui/apputils/app_initializer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include "base/application.h"
#include "base/crash_dump.h"
#include "base/file_system.h"
#include "base/linux/move_to_applications_folder.h"
#include "base/log.h"
#include "base/platform.h"
#include "base/quit_signals.h"
#include "base/settings_file.h"
#include "core/logging.h"
#include "feedback/ab_testing.h"
#include "feedback/analytics.h"
#include "feedback/application_finder.h"
#include "feedback/links.h"
#include "feedback/message_center.h"
#include "feedback/run_logger.h"
#include "feedback/url_params.h"
#include "feedback/user.h"
#include "gui/agreement_manager.h"
#include "gui/translator.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "notification/system_notification_center.h"
#include "softwareupdate/installer.h"
#include "softwareupdate/installer_controller.h"
#include "softwareupdate/manager.h"
#include "softwareupdate/manager_controller.h"
#include "softwareupdate/parameters.h"

namespace AppUtils {

// Options shared by every product; cmdOptions() adds them after the product's own, and each
// expects a value named by the third argument.
const QCommandLineOption AppInitializer::messagesOption(QStringList{QStringLiteral("m"), QStringLiteral("messages")},
                                                        QStringLiteral("Path to messages xml."),
                                                        QStringLiteral("path"));
const QCommandLineOption AppInitializer::appcastOption(QStringList{QStringLiteral("a"), QStringLiteral("appcast")},
                                                       QStringLiteral("Path to appcast xml."), QStringLiteral("path"));
const QCommandLineOption AppInitializer::localeOption(QStringList{QStringLiteral("l"), QStringLiteral("locale")},
                                                      QStringLiteral("Change app locale: 'en', 'de', 'fr' etc."),
                                                      QStringLiteral("locale"));
// Its value is a ";"-separated list that reaches Base::Log::initialize through logSources().
const QCommandLineOption AppInitializer::logOption(QStringList{QStringLiteral("lg"), QStringLiteral("log")},
                                                   QStringLiteral("Enable additional logging sources"),
                                                   QStringLiteral("log sources"));

// The context is held by reference and must outlive this object; the pool is shared, and the
// description is copied.
AppInitializer::AppInitializer(const ApplicationDesc& desc, quillmark::http::HttpApplicationContext& context,
                               const QSharedPointer<quillmark::http::HttpRequestsPool>& pool)
    : m_desc(desc), m_context(context), m_pool(pool) {}

AppInitializer::~AppInitializer() = default;

// Everything before the Base::Application line runs with no application object, so only static Qt
// setup is possible there.
int AppInitializer::run(int& argc, char** argv) {
    // Maps a system font name to the Lucida Grande family, only when the reported macOS version is
    // 10.9 or later.
    if (Base::Platform::macVersion() >= Base::Platform::Mac10_9)
        QFont::insertSubstitution(QStringLiteral(".Lucida Grande UI"), QStringLiteral("Lucida Grande"));

    // One argument list feeds the parser, SoftwareUpdate::Parameters and the message sent to an
    // already running instance.
    const QStringList arguments = Base::Application::argumentList(argc, argv);
    parseArgs(arguments);
    // The elevated copy started by the updater only replaces the installation and returns its
    // result, with no application object, log or window.
    if (m_parameters->isPrivileged())
        return SoftwareUpdate::Installer::replaceWithPrivileges(m_parameters->installPath());
    // Named before the application object exists: the offer to move reads its
    // answer from the program's settings.
    QCoreApplication::setOrganizationName(m_desc.organizationName);
    QCoreApplication::setApplicationName(m_desc.applicationName);
    QCoreApplication::setApplicationVersion(m_desc.applicationVersion);
    Base::SettingsFile::secure();
    if (!m_parameters->isInstall())
        Base::OSX::MoveToApplicationsFolderIfNecessary();
    // Must come before the application object, because Qt reads these attributes when it is
    // constructed.
    beforeApplicationCreated();

    // Lives on run()'s stack and is destroyed when run() returns, before this object's destructor
    // releases the services.
    Base::Application application(argc, argv);

    // Fills m_logFiles before CrashDump::init, which receives that map.
    initLogging();
    // A session's end or Ctrl+C leaves through the loop's end like the menu's
    // Quit, without its question: conversions stopped and their outputs
    // removed, the history and the window's place saved.
    auto* quitSignals = new Base::QuitSignals(&application);
    QObject::connect(quitSignals, &Base::QuitSignals::received, &application, &QCoreApplication::quit);
    const QString dataFolder = Base::FileSystem::location(QStandardPaths::AppLocalDataLocation, true, true);
    // Beside the data folder; none without it.
    Base::CrashDump::init(dataFolder.isEmpty() ? QString() : dataFolder + QStringLiteral("/../crashdb"),
                          Feedback::Links::instance()->crashServerUrl(), m_logFiles);
    // Gives the crash reporter the shared request pool and the settings address from the link
    // table.
    Base::CrashDump::updateSettings(m_pool, Feedback::Links::instance()->crashSettingsUrl());

    // An empty locale lets the translator choose; UrlParams then takes the language the translator
    // settled on, so this order matters.
    Gui::Translator::initialize(m_desc.translationPrefix, locale());
    Feedback::UrlParams::initialize(m_desc.urlSourceId, Gui::Translator::instance()->currentLanguage());

    // The copy that has just replaced the bundle gives the old one time to go.
    if (m_parameters->isUpdated())
        QThread::sleep(2);
    // initialize() claims the single-instance channel named by instanceKey; isRunning() is true
    // when another process already holds it.
    application.initialize(m_desc.instanceKey, true);
    // A second normal start hands its arguments, joined by spaces, to the first instance and exits
    // with 0. Installer runs skip this check.
    if (!m_parameters->isInstall() && application.isRunning()) {
        application.sendMessage(arguments.join(QLatin1Char(' ')));
        return 0;
    }

    // The resource step runs once: repeating it would change nothing.
    initResources();
    initSingletons();
    // In installer mode the updater's installer loop runs instead of the product.
    if (m_parameters->isInstall())
        return runUpdate();

    const QSharedPointer<SoftwareUpdate::Manager> manager = QSharedPointer<SoftwareUpdate::Manager>::create(
        m_desc.applicationId, QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
        appcastUrl(), m_context, m_pool);
    auto messageCenter = std::make_unique<Feedback::MessageCenter>(
        m_pool, Feedback::MessageCenterLaunchParams{messagesUrl(), m_desc.productId, m_desc.applicationVersion,
                                                    Base::Platform::platform(), Feedback::RunLogger::runCount()});
    manager->setAutoUpdateAvailable(false);
    auto controller = std::make_unique<SoftwareUpdate::ManagerController>(
        manager, Feedback::Links::instance()->webUrl(), Feedback::Links::instance()->mailSupport());
    // runApp may take ownership of the message centre; whatever is still held here is released
    // after the controller and before the manager's last reference drops at return.
    const int result = runApp(manager, std::move(messageCenter));
    controller.reset();
    messageCenter.reset();
    return result;
}

// Default hook with nothing to add; the family level overrides it.
void AppInitializer::initSpecificLogging() {}

void AppInitializer::parseArgs(const QStringList& arguments) {
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addOptions(cmdOptions());
    // The outcome is not looked at: whatever was recognised stays in effect.
    (void)m_parser.parse(arguments);
    // Built from the raw arguments rather than the parser, so it sees the updater's own flags
    // whatever the parser made of them.
    m_parameters = QSharedPointer<SoftwareUpdate::Parameters>::create(arguments);
}

QList<QCommandLineOption> AppInitializer::cmdOptions() const {
    // Built once; the product's options come first in the list.
    static const QList<QCommandLineOption> common{messagesOption, appcastOption, localeOption, logOption};
    return specificCmdOptions() + common;
}

void AppInitializer::beforeApplicationCreated() {
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // setFilterRules replaces earlier rules, so a lower level that sets its own rules must repeat
    // this one.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.icc=false"));
    beforeSpecificApplicationCreated();
}

void AppInitializer::initLogging() {
    Base::Log::initialize(logSources());
    // The "app" key names the main log for the crash reporter; initDTlog adds "dtlog" with
    // emplace, which keeps an existing entry.
    m_logFiles[QStringLiteral("app")] = Base::Log::logFile();
    initSpecificLogging();
}

void AppInitializer::initDTlog() {
    const QString folder = Base::FileSystem::location(QStandardPaths::AppLocalDataLocation, true, true);
    // The folder path and the returned log path both pass through the local 8-bit encoding.
    quillmark::Logging::initialize(folder.toLocal8Bit().toStdString());
    m_logFiles.emplace(QStringLiteral("dtlog"), QString::fromLocal8Bit(quillmark::Logging::logFile().c_str()));
}

void AppInitializer::initResources() {
    // From the executable's folder to the sibling "PlugIns" folder, e.g. "<bundle>/Contents/MacOS"
    // becomes "<bundle>/Contents/PlugIns"; QDir::cd leaves the directory unchanged when a step
    // fails.
    QDir plugIns(QCoreApplication::applicationDirPath());
    plugIns.cd(QStringLiteral(".."));
    plugIns.cd(QStringLiteral("PlugIns"));
    QCoreApplication::addLibraryPath(plugIns.absolutePath());
    initSpecificResources();
}

void AppInitializer::initSingletons() {
    QString version = QCoreApplication::applicationVersion();
    // For example, version "2.1" with suffix "beta" is reported as "2.1/beta".
    if (!m_desc.analyticsVersionSuffix.isEmpty())
        version += QLatin1Char('/') + m_desc.analyticsVersionSuffix;
    m_analytics = Feedback::Analytics::initialize(m_pool, m_desc.analyticsTrackingId, Feedback::User::identifier(),
                                                  QCoreApplication::applicationName(), version,
                                                  Feedback::Analytics::QuillmarkBackend);
    Feedback::ABTesting::init(-1);
    Feedback::RunLogger::initialize(!m_parameters->isUpdated(), true, !m_parameters->isInstall());
    // Only a normal start is recorded as a launch.
    if (!m_parameters->isInstall())
        Feedback::ApplicationFinder::commitAppLaunch();
    m_systemNotificationCenter = Gui::SystemNotificationCenter::initialize();
    initSpecificSingletons();
}

// install() starts the work before exec(), and the installer's quitRequested ends the loop. The
// controller is released before the installer it watches.
int AppInitializer::runUpdate() {
    auto installer = QSharedPointer<SoftwareUpdate::Installer>::create(m_parameters, m_desc.installerProductId);
    QObject::connect(installer.data(), &SoftwareUpdate::Installer::quitRequested, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    auto controller = std::make_unique<SoftwareUpdate::InstallerController>(
        installer, Feedback::Links::instance()->webUrl(), Feedback::Links::instance()->mailSupport());
    installer->install();
    const int result = QCoreApplication::exec();
    controller.reset();
    installer.reset();
    return result;
}

void AppInitializer::checkAgreement() {
    const QString applicationId = m_desc.applicationId;
    // Runs 100 ms after the loop starts, on the application object, and captures only the id, so
    // it does not depend on this object still existing. Quitting here makes exec() return 0.
    QTimer::singleShot(100, QCoreApplication::instance(), [applicationId] {
        if (!Agreement::Manager::validate(applicationId, QStringLiteral("eula"), 1))
            QCoreApplication::quit();
    });
}

QStringList AppInitializer::logSources() const {
    // For example, "net;;ui" gives ["net", "", "ui"].
    return m_parser.value(logOption).split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

QString AppInitializer::locale() const {
    return m_parser.value(localeOption);
}

QString AppInitializer::appcastUrl() const {
    return m_parser.isSet(appcastOption) ? m_parser.value(appcastOption)
                                         : Feedback::Links::instance()->downloadXmlUrl();
}

QString AppInitializer::messagesUrl() const {
    return m_parser.isSet(messagesOption) ? m_parser.value(messagesOption)
                                          : Feedback::Links::instance()->webMessagesUrl();
}

// Accessors for lower levels; context() hands out the shared context without const, even from a
// const object.
const ApplicationDesc& AppInitializer::desc() const {
    return m_desc;
}

quillmark::http::HttpApplicationContext& AppInitializer::context() const {
    return m_context;
}

const QSharedPointer<quillmark::http::HttpRequestsPool>& AppInitializer::pool() const {
    return m_pool;
}

const QSharedPointer<SoftwareUpdate::Parameters>& AppInitializer::parameters() const {
    return m_parameters;
}

const std::unordered_map<QString, QString>& AppInitializer::logFiles() const {
    return m_logFiles;
}

}  // namespace AppUtils
