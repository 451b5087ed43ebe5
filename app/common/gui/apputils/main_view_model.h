#pragma once
// The base of a product's main view model: owns the message centre, tells the
// window whether the user may ask for an update check now, quits when the
// updater asks, and brings the main window forward when a second start hands
// over its arguments. GUI thread.

#include <memory>

#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "feedback/message.h"
#include "gui/about.h"

namespace Feedback {
class MessageCenter;
}  // namespace Feedback

namespace SoftwareUpdate {
class Manager;
}  // namespace SoftwareUpdate

namespace AppUtils {
namespace Qml {

class MainViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(Gui::About about READ about CONSTANT)
    Q_PROPERTY(bool checkUpdatesAvailable READ isCheckUpdatesAvailable NOTIFY checkUpdatesAvailableChanged)

public:
    MainViewModel(const QSharedPointer<SoftwareUpdate::Manager>& manager,
                  std::unique_ptr<Feedback::MessageCenter>&& messageCenter, const QString& aboutStage,
                  QObject* parent = nullptr);
    ~MainViewModel() override;

    Gui::About about() const;
    // False while the updater checks, downloads or installs.
    bool isCheckUpdatesAvailable() const;

    // A check the user asked for: its outcome is shown.
    Q_INVOKABLE void checkUpdates();

public slots:
    void receiveAlert(QString message);

signals:
    void checkUpdatesAvailableChanged();
    // The main window asks for the user's attention.
    void alertTriggered();

protected slots:
    virtual void processAlert(QString message);
    virtual void onMessageReceived(Feedback::Message message);

protected:
    Feedback::MessageCenter* messageCenter() const;

private:
    QSharedPointer<SoftwareUpdate::Manager> m_manager;
    std::unique_ptr<Feedback::MessageCenter> m_messageCenter;
    QString m_aboutStage;
};

}  // namespace Qml
}  // namespace AppUtils
