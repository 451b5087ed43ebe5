#pragma once
// The QML level of the start-up: the window host, the base and GUI QML
// modules, and the main window with its event loop. The product gives the
// main view model; the family adds its own QML resources.

#include <memory>

#include <QString>

#include "gui/apputils/app_initializer.h"
#include "gui/dialog.h"

namespace AppUtils {
namespace Qml {

class MainViewModel;

class AppInitializer : public AppUtils::AppInitializer {
public:
    AppInitializer(const QString& mainView, const ApplicationDesc& desc,
                   quillmark::http::HttpApplicationContext& context,
                   const QSharedPointer<quillmark::http::HttpRequestsPool>& pool, const QString& defaultDialogFolder);
    ~AppInitializer() override;

protected:
    QList<QCommandLineOption> specificCmdOptions() const override;
    void beforeSpecificApplicationCreated() override;
    void initSpecificResources() override;
    int runApp(const QSharedPointer<SoftwareUpdate::Manager>& manager,
               std::unique_ptr<Feedback::MessageCenter>&& messageCenter) override;

    virtual void initSpecificQmlResources() = 0;
    virtual QList<QCommandLineOption> specificQmlAppCmdOptions() const;
    virtual std::unique_ptr<MainViewModel> initMainViewModel(
        const QSharedPointer<SoftwareUpdate::Manager>& manager,
        std::unique_ptr<Feedback::MessageCenter>&& messageCenter) = 0;

    const QString& mainView() const;
    Mvvm::Qml::Dialog& dialog();

private:
    QString m_mainView;
    Mvvm::Qml::Dialog m_dialog;
};

}  // namespace Qml
}  // namespace AppUtils
