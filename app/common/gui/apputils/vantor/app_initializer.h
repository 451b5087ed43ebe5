#pragma once
// The start-up shared by the makers' family of products: the family's QML
// modules and theme, the older stream log, network reachability, the
// advertisement feed and the in-app notification centre. A product adds to
// them through the three hooks of this level.

#include <QSharedPointer>

#include "gui/apputils/qml_app_initializer.h"

namespace Base {
class NetworkReachability;
}  // namespace Base

namespace Feedback {
class Advertisement;
}  // namespace Feedback

namespace Notification {
namespace ViewModel {
class UserNotificationCenter;
}  // namespace ViewModel
}  // namespace Notification

namespace Vantor {
namespace Qml {

class AppInitializer : public AppUtils::Qml::AppInitializer {
public:
    AppInitializer(const QString& mainView, const AppUtils::ApplicationDesc& desc,
                   quillmark::http::HttpApplicationContext& context,
                   const QSharedPointer<quillmark::http::HttpRequestsPool>& pool, const QString& defaultDialogFolder);
    ~AppInitializer() override;

protected:
    void initSpecificLogging() override;
    void initSpecificSingletons() override;
    void initSpecificQmlResources() override;

    virtual void initVantorAppSingletons();
    virtual void initVantorAppResources();
    virtual void initVantorAppLogging();

    void initVantorDialog();

    // Null before initSpecificSingletons().
    const QSharedPointer<Notification::ViewModel::UserNotificationCenter>& userNotificationCenter() const;

private:
    QSharedPointer<Feedback::Advertisement> m_advertisement;
    QSharedPointer<Base::NetworkReachability> m_networkReachability;
    QSharedPointer<Notification::ViewModel::UserNotificationCenter> m_userNotificationCenter;
};

}  // namespace Qml
}  // namespace Vantor
