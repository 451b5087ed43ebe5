/*
 * Adds the family's layer to the QML start-up: the older stream log, network reachability, the
 * advertisement service, the user notification centre and the family's QML import paths, with
 * empty hooks that each product may override. The services created here are kept in shared
 * pointers and released in the destructor. They are created in initSpecificSingletons, which runs
 * before runApp, so they already exist when the main view and its models are built.
 */
#include "gui/apputils/vantor/app_initializer.h"

#include "base/network_reachability.h"
#include "converter/vantor/application_links.h"
#include "feedback/advertisement.h"
#include "notification/user_notification_center.h"

namespace Vantor {
namespace Qml {

AppInitializer::AppInitializer(const QString& mainView, const AppUtils::ApplicationDesc& desc,
                               quillmark::http::HttpApplicationContext& context,
                               const QSharedPointer<quillmark::http::HttpRequestsPool>& pool,
                               const QString& defaultDialogFolder)
    : AppUtils::Qml::AppInitializer(mainView, desc, context, pool, defaultDialogFolder) {}

// Released in this order, before the base destructors drop analytics and the system notification
// centre.
AppInitializer::~AppInitializer() {
    m_userNotificationCenter.reset();
    m_networkReachability.reset();
    m_advertisement.reset();
}

// The stream log starts first, so its "dtlog" entry is in the log-file map before the product's
// hook runs.
void AppInitializer::initSpecificLogging() {
    initDTlog();
    initVantorAppLogging();
}

void AppInitializer::initSpecificSingletons() {
    // The probe list is carried but not read: reachability watches the routes.
    m_networkReachability =
        Base::NetworkReachability::initialize(context(), {QStringLiteral("https://www.wikipedia.org")});
    // This is the service whose retreived signal AdReceiver connects to when it is built. It is
    // fed the product id, the version and the family's ad feed address.
    m_advertisement = Feedback::Advertisement::initialize(context(), desc().productId, desc().applicationVersion,
                                                          ApplicationLinks::instance()->webAdvertisementUrl());
    m_userNotificationCenter = Notification::ViewModel::UserNotificationCenter::initialize();
    initVantorAppSingletons();
}

void AppInitializer::initSpecificQmlResources() {
    // The family's compiled-in resources register themselves as their libraries load.
    initVantorDialog();
    initVantorAppResources();
}

// Empty defaults for products with nothing to add.
void AppInitializer::initVantorAppSingletons() {}

void AppInitializer::initVantorAppResources() {}

void AppInitializer::initVantorAppLogging() {}

void AppInitializer::initVantorDialog() {
    Mvvm::Qml::Dialog::addImportPath(QStringLiteral("qrc:/notification/View"));
    Mvvm::Qml::Dialog::addImportPath(QStringLiteral("qrc:/Trell/Qml"));
    Mvvm::Qml::Dialog::addImportPath(QStringLiteral("qrc:/vantorbase/Qml"));
    // Alongside the import paths, the theme QML file is registered as the "themeContext" context
    // property for components.
    Mvvm::Qml::Dialog::setDebugQmlComponentPrefix(QStringLiteral("common"));
    Mvvm::Qml::Dialog::addQmlComponentContextProperty(QStringLiteral("themeContext"),
                                                      QStringLiteral("qrc:/Trell/Qml/quillmark/gui/trell/Theme.qml"));
}

const QSharedPointer<Notification::ViewModel::UserNotificationCenter>& AppInitializer::userNotificationCenter()
    const {
    return m_userNotificationCenter;
}

}  // namespace Qml
}  // namespace Vantor
