/*
 * Connects the updater and the message centre to the main window's view model. Updater state
 * changes become checkUpdatesAvailableChanged, the updater's quit request ends the event loop, and
 * each message goes through the virtual onMessageReceived. Either pointer may be null, and every
 * use checks it first.
 */
#include "gui/apputils/main_view_model.h"

#include <QCoreApplication>

#include "feedback/message_center.h"
#include "gui/dialog.h"
#include "softwareupdate/manager.h"

namespace AppUtils {
namespace Qml {

MainViewModel::MainViewModel(const QSharedPointer<SoftwareUpdate::Manager>& manager,
                             std::unique_ptr<Feedback::MessageCenter>&& messageCenter, const QString& aboutStage,
                             QObject* parent)
    : QObject(parent), m_manager(manager), m_messageCenter(std::move(messageCenter)), m_aboutStage(aboutStage) {
    // Through the virtual slot, so that a derived class's override gets every message.
    if (m_messageCenter)
        connect(m_messageCenter.get(), &Feedback::MessageCenter::messageReceived, this,
                [this](const Feedback::Message& message) { onMessageReceived(message); });
    if (m_manager) {
        connect(m_manager.data(), &SoftwareUpdate::Manager::stateChanged, this,
                &MainViewModel::checkUpdatesAvailableChanged);
        connect(m_manager.data(), &SoftwareUpdate::Manager::quitRequested, this, [] { QCoreApplication::quit(); });
    }
}

// The message centre goes first, then this object's reference to the updater.
MainViewModel::~MainViewModel() {
    m_aboutStage.clear();
    m_messageCenter.reset();
    m_manager.reset();
}

Gui::About MainViewModel::about() const {
    return Gui::About(m_aboutStage);
}

bool MainViewModel::isCheckUpdatesAvailable() const {
    if (!m_manager)
        return false;
    const SoftwareUpdate::Manager::State state = m_manager->state();
    // Only a finished check, with or without an update, lets the user start another.
    return state == SoftwareUpdate::Manager::NoUpdateState || state == SoftwareUpdate::Manager::UpdateAvailableState;
}

void MainViewModel::checkUpdates() {
    if (m_manager)
        m_manager->check(false);
}

// The subclass sees the arguments first; the window is raised before QML hears alertTriggered.
void MainViewModel::receiveAlert(QString message) {
    processAlert(message);
    Mvvm::Qml::Dialog::showMainWindow();
    emit alertTriggered();
}

// Default hooks ignore their input.
void MainViewModel::processAlert(QString) {}

void MainViewModel::onMessageReceived(Feedback::Message) {}

Feedback::MessageCenter* MainViewModel::messageCenter() const {
    return m_messageCenter.get();
}

}  // namespace Qml
}  // namespace AppUtils
