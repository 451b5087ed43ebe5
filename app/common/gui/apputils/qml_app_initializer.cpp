/*
 * Fills the generic start-up hooks for QML products: no extra options by default, the scaling
 * policy and log rules before the application object, the base and GUI import paths, and a runApp
 * that shows the main view over the product's view model. m_dialog hosts the windows and lives as
 * long as this initializer.
 */
#include "gui/apputils/qml_app_initializer.h"

#include <QApplication>
#include <QLoggingCategory>

#include "base/application.h"
#include "feedback/message_center.h"
#include "gui/apputils/main_view_model.h"
#include "softwareupdate/manager.h"

namespace AppUtils {
namespace Qml {

AppInitializer::AppInitializer(const QString& mainView, const ApplicationDesc& desc,
                               quillmark::http::HttpApplicationContext& context,
                               const QSharedPointer<quillmark::http::HttpRequestsPool>& pool,
                               const QString& defaultDialogFolder)
    : AppUtils::AppInitializer(desc, context, pool), m_mainView(mainView), m_dialog(defaultDialogFolder) {}

AppInitializer::~AppInitializer() = default;

QList<QCommandLineOption> AppInitializer::specificCmdOptions() const {
    return specificQmlAppCmdOptions();
}

QList<QCommandLineOption> AppInitializer::specificQmlAppCmdOptions() const {
    return {};
}

void AppInitializer::beforeSpecificApplicationCreated() {
    // These rules replace the base level's, which is why the ICC rule is repeated.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.scenegraph.general=true\nqt.gui.icc=false"));
    // PassThrough keeps fractional screen scale factors, such as 1.5, instead of rounding them.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void AppInitializer::initSpecificResources() {
    // The libraries' compiled-in resources register themselves as they load.
    Mvvm::Qml::Dialog::addImportPath(QStringLiteral("qrc:/base/qml"));
    Mvvm::Qml::Dialog::addImportPath(QStringLiteral("qrc:/gui/qml"));
    initSpecificQmlResources();
}

int AppInitializer::runApp(const QSharedPointer<SoftwareUpdate::Manager>& manager,
                           std::unique_ptr<Feedback::MessageCenter>&& messageCenter) {
    // From here the view model owns the message centre.
    std::unique_ptr<MainViewModel> viewModel = initMainViewModel(manager, std::move(messageCenter));
    m_dialog.showDialog(m_mainView, viewModel.get(), Mvvm::Qml::Dialog::MainWindow, nullptr, startHidden);
    // A second start's arguments, sent through the single-instance channel, arrive at
    // receiveAlert.
    QObject::connect(Base::Application::instance(), &Base::Application::messageAvailable, viewModel.get(),
                     &MainViewModel::receiveAlert);
    // Queued before exec(), so the terms-of-use question appears about 100 ms after the loop
    // starts.
    checkAgreement();
    const int result = QApplication::exec();
    // Every road out of the loop (the menu, the question, the updater, a
    // session's end) closes the windows here, while their view model lives.
    Mvvm::Qml::Dialog::closeWindows();
    // The view model, and the message centre it owns, go only after their windows are closed.
    viewModel.reset();
    return result;
}

const QString& AppInitializer::mainView() const {
    return m_mainView;
}

Mvvm::Qml::Dialog& AppInitializer::dialog() {
    return m_dialog;
}

}  // namespace Qml
}  // namespace AppUtils
