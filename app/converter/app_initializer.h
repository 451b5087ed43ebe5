#pragma once
// The product's start-up: its link table, the Movies folder for file dialogs,
// its own theme, the alert sound of the in-app notifications and the main
// view model. The QML registrations of every library are handed to Qt here,
// in one fixed order, before the application object exists.

#include "gui/apputils/vantor/app_initializer.h"

namespace Audrel {

class AppInitializer : public Vantor::Qml::AppInitializer {
public:
    AppInitializer(const QString& mainView, const AppUtils::ApplicationDesc& desc,
                   quillmark::http::HttpApplicationContext& context,
                   const QSharedPointer<quillmark::http::HttpRequestsPool>& pool);
    ~AppInitializer() override;

protected:
    std::unique_ptr<AppUtils::Qml::MainViewModel> initMainViewModel(
        const QSharedPointer<SoftwareUpdate::Manager>& manager,
        std::unique_ptr<Feedback::MessageCenter>&& messageCenter) override;
    void initVantorAppSingletons() override;
    void initVantorAppResources() override;

    void initTollanDialog();
};

}  // namespace Audrel
