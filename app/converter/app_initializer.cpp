#include "converter/app_initializer.h"

#include <QGuiApplication>
#include <QIcon>
#include <QStandardPaths>

#include "base/file_system.h"
#include "base/meta_type_init.h"
#include "base/qml/meta_type_init.h"
#include "converter/application_links.h"
#include "converter/gui_stall_probe.h"
#include "converter/meta_type_init.h"
#include "converter/qml/view_resources.h"
#include "converter/viewmodel/main.h"
#include "converter/viewmodel/media_item.h"
#include "feedback/meta_type_init.h"
#include "feedback/message_center.h"
#include "gui/dialog_meta_type_init.h"
#include "gui/meta_type_init.h"
#include "gui/qml/meta_type_init.h"
#include "multimedia/qml/meta_type_init.h"
#include "notification/meta_type_init.h"
#include "notification/user_notification_center.h"
#include "softwareupdate/manager.h"

namespace Audrel {

namespace {

// Registers every module in a fixed order before the application object
// exists; the pre-routines that the libraries handed to Qt as they loaded then
// add nothing.
void registerModules() {
    Multimedia::Qml::MetaTypeInit::registerNow();
    Base::MetaTypeInit::registerNow();
    Gui::MetaTypeInit::registerNow();
    Base::Qml::MetaTypeInit::registerNow();
    Gui::Qml::MetaTypeInit::registerNow();
    Mvvm::Qml::MetaTypeInit::registerNow();
    Feedback::MetaTypeInit::registerNow();
    ::MetaTypeInit::registerNow();
    Notification::MetaTypeInit::registerNow();
}

}  // namespace

AppInitializer::AppInitializer(const QString& mainView, const AppUtils::ApplicationDesc& desc,
                               quillmark::http::HttpApplicationContext& context,
                               const QSharedPointer<quillmark::http::HttpRequestsPool>& pool)
    : Vantor::Qml::AppInitializer(mainView, desc, context, pool,
                                  Base::FileSystem::location(QStandardPaths::MoviesLocation, false, false)) {
    registerModules();
    Feedback::Links::reset(std::make_unique<ApplicationLinks>());
}

// Conversions stopped at quit end, and remove their unfinished outputs, before
// the process does.
AppInitializer::~AppInitializer() {
    ViewModel::MediaItem::waitForAbandonedConversions(60000);
}

std::unique_ptr<AppUtils::Qml::MainViewModel> AppInitializer::initMainViewModel(
    const QSharedPointer<SoftwareUpdate::Manager>& manager, std::unique_ptr<Feedback::MessageCenter>&& messageCenter) {
    return std::make_unique<ViewModel::Main>(manager, std::move(messageCenter));
}

void AppInitializer::initVantorAppSingletons() {
    userNotificationCenter()->setAudioFilePath(QStringLiteral(":/audio/alert.wav"));
    startGuiStallProbe();
}

void AppInitializer::initVantorAppResources() {
    initTollanDialog();
}

void AppInitializer::initTollanDialog() {
    ViewModel::loadViewResources();
    // The desktop matches the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("audrel"));
    QGuiApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("audrel"), QIcon(QStringLiteral(":/image/application-logo.png"))));
    Mvvm::Qml::Dialog::setDebugMainPrefix(QStringLiteral("Audrel/View"));
    Mvvm::Qml::Dialog::setDebugQmlComponentPrefix(QStringLiteral("Audrel"));
    // Replaces the family's theme in every window.
    Mvvm::Qml::Dialog::addQmlComponentContextProperty(QStringLiteral("themeContext"),
                                                      QStringLiteral("qrc:/gui/Theme.qml"));
}

}  // namespace Audrel
