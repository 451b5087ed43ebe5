/*
 * Shows the update manager's steps to the user and passes the user's answers back to it. Most
 * completion signals are queued, so a dialog opens or closes only after the manager's own call has
 * returned. A check start opens a progress dialog, an available update replaces it with the update
 * dialog, and choosing install there opens a new progress dialog and starts the download. A dialog
 * that must go while its own signal is running goes through retire(), which hides it, schedules
 * its deletion and keeps a guarded pointer so the destructor can delete it if the event loop has
 * not.
 */
#include "softwareupdate/manager_controller.h"

#include <QCheckBox>
#include <QLayout>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QVariant>
#include <QtGlobal>

#include "base/property_binding.h"
#include "gui/window.h"
#include "softwareupdate/detail/failure_box.h"
#include "softwareupdate/detail/update_links.h"
#include "softwareupdate/download_view.h"
#include "softwareupdate/qm_message_box.h"
#include "softwareupdate/update_view.h"

namespace SoftwareUpdate {

namespace {

// Three hours in milliseconds, 10,800,000, which still fits in an int.
constexpr int checkInterval = 3 * 60 * 60 * 1000;
// Ten seconds after the start. QM_UPDATE_FIRST_CHECK_MS sets another delay for
// the tests of the installed program, which start it a dozen times.
int firstCheckDelay() {
    bool set = false;
    const int delay = qEnvironmentVariableIntValue("QM_UPDATE_FIRST_CHECK_MS", &set);
    // An unset or non-numeric variable leaves `set` false, and a negative value is refused: "500"
    // gives 500 ms, while "-1" or "abc" gives the default 10,000 ms.
    return set && delay >= 0 ? delay : 10 * 1000;
}
// A dynamic property on the dialog itself, so the mark lives and dies with that dialog.
const char* const centeredProperty = "isCenteredInActiveWindow";

// Centres a dialog once at most: a dialog shown again stays where the user put it.
void centerInActiveWindow(QDialog* dialog) {
    if (dialog->property(centeredProperty).toBool())
        return;
    // A dialog not yet shown still has its form's size: its layout would grow
    // it only when shown, off the centre.
    if (QLayout* layout = dialog->layout())
        layout->activate();
    // The mark is set only when centring reports success, so a dialog that could not be centred is
    // tried again on its next show.
    if (Gui::Window::centerInActiveWindow(dialog, false))
        dialog->setProperty(centeredProperty, true);
}

}  // namespace

ManagerController::ManagerController(const QSharedPointer<Manager>& manager, const QString& siteUrl,
                                     const QString& contactMail, QObject* parent)
    : QObject(parent), manager(manager), siteUrl(siteUrl), contactMail(contactMail), timer(this), firstCheck(this) {
    // Queued connections copy their arguments through the meta-type system, so Patch and Error
    // must be registered before any queued signal carries them.
    qRegisterMetaType<Patch>("SoftwareUpdate::Patch");
    qRegisterMetaType<Manager::Error>("SoftwareUpdate::Manager::Error");

    Manager* source = manager.data();
    // Not queued, so a reset retires the dialogs in the same pass as the state change.
    connect(source, &Manager::stateChanged, this, &ManagerController::managerStateChanged);
    connect(source, &Manager::checkStarted, this, &ManagerController::managerCheckStarted, Qt::QueuedConnection);
    connect(source, &Manager::updateNotAvailable, this, &ManagerController::managerUpdateNotAvailable,
            Qt::QueuedConnection);
    connect(source, &Manager::updateAvailable, this, &ManagerController::managerUpdateAvailable,
            Qt::QueuedConnection);
    connect(source, &Manager::updateFailed, this, &ManagerController::managerUpdateFailed, Qt::QueuedConnection);
    // Progress is not queued, so each slot checks that a progress dialog still exists before using
    // it.
    connect(source, &Manager::downloadProgress, this, &ManagerController::managerDownloadProgress);
    connect(source, &Manager::downloadCompleted, this, &ManagerController::managerDownloadCompleted,
            Qt::QueuedConnection);
    connect(source, &Manager::extractProgress, this, &ManagerController::managerExtractProgress);
    connect(source, &Manager::extractCompleted, this, &ManagerController::managerExtractCompleted,
            Qt::QueuedConnection);

    connect(&timer, &QTimer::timeout, this, &ManagerController::timerTimeout);
    timer.start(checkInterval);

    // Both timers share one slot: the single-shot timer makes the early check, and the repeating
    // one makes every later check.
    firstCheck.setSingleShot(true);
    connect(&firstCheck, &QTimer::timeout, this, &ManagerController::timerTimeout);
    firstCheck.start(firstCheckDelay());
}

ManagerController::~ManagerController() {
    // Disconnected first, so no manager signal reaches a controller that is half destroyed.
    if (manager)
        disconnect(manager.data(), nullptr, this, nullptr);
    timer.stop();
    firstCheck.stop();
    downloadView.reset();
    updateView.reset();
    // A retired dialog already deleted by deleteLater has a null QPointer here, and deleting null
    // does nothing.
    for (const QPointer<QDialog>& dialog : qAsConst(retired))
        delete dialog.data();
}

// A reset (a silent check that failed, a skip) leaves the dialogs nothing to
// act on: they go. Retired, not deleted: the reset may run inside a dialog's signal.
void ManagerController::managerStateChanged() {
    if (manager->state() != Manager::NoUpdateState)
        return;
    retire(updateView.release());
    retire(downloadView.release());
}

void ManagerController::managerCheckStarted() {
    // Assigning deletes any earlier progress dialog. Only cancel is connected, because nothing has
    // been downloaded yet to install.
    downloadView = std::make_unique<DownloadView>(true, nullptr);
    connect(downloadView.get(), &DownloadView::cancelSelected, this, &ManagerController::viewCancelSelected);
    downloadView->processCheckStarted();
    centerInActiveWindow(downloadView.get());
    downloadView->show();
}

void ManagerController::managerUpdateNotAvailable() {
    clearViews();
    QmMessageBox::showMessage(tr("You're up-to-date!"),
                              tr("%1 %2 is currently the newest version available.")
                                  .arg(manager->appName(), manager->appVersion()),
                              QString());
}

void ManagerController::managerUpdateAvailable(SoftwareUpdate::Patch patch) {
    // Removes the check's progress dialog; the update dialog takes its place.
    downloadView.reset();
    updateView = std::make_unique<UpdateView>(manager->appName(), manager->appVersion(), patch, manager->platform(),
                                              nullptr);
    // A manual patch or a manager without automatic updates hides the checkbox and shrinks its
    // spacer to 5 by 0.
    if (patch.manual || !manager->isAutoUpdateAvailable()) {
        updateView->autoUpdateBox()->setVisible(false);
        updateView->autoUpdateBoxSpacer()->changeSize(5, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    } else {
        new Base::PropertyBinding(updateView->autoUpdateBox(), QStringLiteral("checked"), manager.data(),
                                  QStringLiteral("autoUpdateEnabled"), Base::PropertyBinding::TwoWay, nullptr,
                                  updateView.get());
    }
    connect(updateView.get(), &UpdateView::skipSelected, this, &ManagerController::viewSkipSelected);
    connect(updateView.get(), &UpdateView::laterSelected, this, &ManagerController::viewLaterSelected);
    // The update dialog's install button starts the download, not the install.
    connect(updateView.get(), &UpdateView::installSelected, this, &ManagerController::viewDownloadSelected);
    centerInActiveWindow(updateView.get());
    updateView->show();
}

void ManagerController::managerUpdateFailed(SoftwareUpdate::Manager::Error error, QString description) {
    clearViews();
    // Cancelling was the user's choice, so no box is shown.
    if (error == Manager::CancelError)
        return;
    QString text = tr("Please download and install it manually from our site or contact us via %1.")
                       .arg(detail::contactAddress(contactMail));
    // The enum's number is appended, then the description if any: error 4 with "archive address
    // refused" ends the text with "error 4, archive address refused".
    text += QStringLiteral("\n\nerror ") + QString::number(error);
    if (!description.isEmpty())
        text += QStringLiteral(", ") + description;
    detail::showFailureBox(tr("Can't automatically update application!"), text, tr("View Site"), siteUrl);
}

void ManagerController::managerDownloadProgress(qlonglong received, qlonglong total) {
    if (downloadView)
        downloadView->processDownloadProgress(received, total);
}

void ManagerController::managerDownloadCompleted() {
    if (downloadView)
        downloadView->processDownloadCompleted();
}

void ManagerController::managerExtractProgress(int completeness) {
    if (downloadView)
        downloadView->processExtractProgress(completeness);
}

void ManagerController::managerExtractCompleted() {
    if (downloadView)
        downloadView->processExtractCompleted();
}

void ManagerController::viewSkipSelected() {
    manager->skip();
    // The manager is told first, then the dialog is retired, because this slot runs inside the
    // dialog's own signal.
    retire(updateView.release());
}

void ManagerController::viewLaterSelected() {
    manager->later();
    retire(updateView.release());
}

void ManagerController::viewDownloadSelected(bool manual, QString manualUrl) {
    if (updateView)
        updateView->hide();
    // Deleted at once, because this progress dialog is not the sender.
    downloadView.reset();
    if (manual) {
        detail::openWebLink(manualUrl);
    } else if (manager->state() == Manager::UpdateAvailableState) {
        openDownloadView();
        manager->download();
    }
    // Retired, not deleted: the update dialog is the sender of this signal.
    retire(updateView.release());
}

void ManagerController::viewInstallSelected() {
    // The progress dialog is the sender, so it is retired before install() runs.
    retire(downloadView.release());
    updateView.reset();
    manager->install();
}

// The dialog goes at once: the manager's CancelError, when a step was running,
// finds nothing left to close. Ready to install, it has nothing to cancel.
void ManagerController::viewCancelSelected() {
    // The dialog stays open, because nothing is running that could be stopped.
    if (manager->state() == Manager::ReadyState)
        return;
    manager->cancel();
    retire(downloadView.release());
}

// Not while a dialog is up: the check would change the state it shows.
void ManagerController::timerTimeout() {
    if (updateView || downloadView)
        return;
    manager->check(true);
}

void ManagerController::openDownloadView() {
    downloadView = std::make_unique<DownloadView>(true, nullptr);
    connect(downloadView.get(), &DownloadView::installSelected, this, &ManagerController::viewInstallSelected);
    connect(downloadView.get(), &DownloadView::cancelSelected, this, &ManagerController::viewCancelSelected);
    // Shows the empty starting state before the first bytes arrive.
    downloadView->processDownloadProgress(0, 0);
    centerInActiveWindow(downloadView.get());
    downloadView->show();
}

// Deletes at once; it is called only from the manager's slots, never from a dialog's signal.
void ManagerController::clearViews() {
    downloadView.reset();
    updateView.reset();
}

void ManagerController::retire(QDialog* dialog) {
    // release() on an empty pointer gives null.
    if (!dialog)
        return;
    // Disconnected so that a late click on a hidden dialog no longer reaches the controller.
    disconnect(dialog, nullptr, this, nullptr);
    // Not close(): the progress dialog answers a close request by asking to cancel.
    dialog->hide();
    dialog->deleteLater();
    // Removes entries whose dialog deleteLater has already freed, so the list does not grow with
    // each retirement.
    retired.removeAll(nullptr);
    retired << dialog;
}

}  // namespace SoftwareUpdate
