#pragma once
// The generic start-up of the makers' applications: the command line, the
// application object, logging, the crash handler, the translator, the link
// parameters, the single instance, the common services and then either the
// updater's installer or the application itself. Lower levels fill the hooks;
// run() calls them at fixed points and its result is the exit code.
//
// The services made here are owned by this object and released by its
// destructor, after the application object that run() made is gone.

#include <memory>
#include <unordered_map>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include "gui/apputils/application_desc.h"

namespace quillmark::http {
class HttpApplicationContext;
class HttpRequestsPool;
}  // namespace quillmark::http

namespace Feedback {
class Analytics;
class MessageCenter;
}  // namespace Feedback

namespace Gui {
class SystemNotificationCenter;
}  // namespace Gui

namespace SoftwareUpdate {
class Manager;
class Parameters;
}  // namespace SoftwareUpdate

namespace AppUtils {

class AppInitializer {
public:
    AppInitializer(const ApplicationDesc& desc, quillmark::http::HttpApplicationContext& context,
                   const QSharedPointer<quillmark::http::HttpRequestsPool>& pool);
    virtual ~AppInitializer();
    AppInitializer(const AppInitializer&) = delete;
    AppInitializer& operator=(const AppInitializer&) = delete;

    int run(int& argc, char** argv);

    static const QCommandLineOption messagesOption;
    static const QCommandLineOption appcastOption;
    static const QCommandLineOption localeOption;
    static const QCommandLineOption logOption;

protected:
    virtual QList<QCommandLineOption> specificCmdOptions() const = 0;
    virtual void beforeSpecificApplicationCreated() = 0;
    virtual void initSpecificLogging();
    virtual void initSpecificSingletons() = 0;
    virtual void initSpecificResources() = 0;
    virtual int runApp(const QSharedPointer<SoftwareUpdate::Manager>& manager,
                       std::unique_ptr<Feedback::MessageCenter>&& messageCenter) = 0;

    // Never prints and never ends the process: help, version, unknown options
    // and missing values are passed over.
    void parseArgs(const QStringList& arguments);
    QList<QCommandLineOption> cmdOptions() const;
    void beforeApplicationCreated();
    void initLogging();
    // The older stream log, in the application data folder.
    void initDTlog();
    void initResources();
    void initSingletons();
    int runUpdate();
    // Asks for the terms of use once the event loop runs; declining quits.
    void checkAgreement();

    // What the command line hands to the services.
    // The "log" value split at ";" with empty parts kept: one empty entry without the option.
    QStringList logSources() const;
    // Empty: the stored or the system language.
    QString locale() const;
    // The option's value whenever it is set, even empty; else the link table's feed.
    QString appcastUrl() const;
    QString messagesUrl() const;

    const ApplicationDesc& desc() const;
    quillmark::http::HttpApplicationContext& context() const;
    const QSharedPointer<quillmark::http::HttpRequestsPool>& pool() const;
    // Null before parseArgs().
    const QSharedPointer<SoftwareUpdate::Parameters>& parameters() const;
    const std::unordered_map<QString, QString>& logFiles() const;

    bool startHidden = false;

private:
    ApplicationDesc m_desc;
    quillmark::http::HttpApplicationContext& m_context;
    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;
    QCommandLineParser m_parser;
    std::unordered_map<QString, QString> m_logFiles;
    QSharedPointer<SoftwareUpdate::Parameters> m_parameters;
    QSharedPointer<Feedback::Analytics> m_analytics;
    QSharedPointer<Gui::SystemNotificationCenter> m_systemNotificationCenter;
};

}  // namespace AppUtils
