/*
 * Turns the installer's signals into what the user sees. started() creates and shows a cancelable
 * DownloadView at its installing step; completed() and failed() destroy it. A failure other than
 * CancelError then opens a box with the contact address, an extra sentence about rights for
 * AdminRightsError, the error number and a button for the site. The view is held by a unique_ptr,
 * so each reset destroys the dialog.
 */
#include "softwareupdate/installer_controller.h"

#include "softwareupdate/detail/failure_box.h"
#include "softwareupdate/detail/update_links.h"
#include "softwareupdate/download_view.h"

namespace SoftwareUpdate {

InstallerController::InstallerController(const QSharedPointer<Installer>& installer, const QString& siteUrl,
                                         const QString& contactMail, QObject* parent)
    : QObject(parent), installer(installer), siteUrl(siteUrl), contactMail(contactMail) {
    // Direct: the failure box's nested loop holds the installer's quit request back until it is answered.
    connect(installer.data(), &Installer::started, this, &InstallerController::installerStarted);
    connect(installer.data(), &Installer::completed, this, &InstallerController::installerCompleted);
    connect(installer.data(), &Installer::failed, this, &InstallerController::installerFailed);
}

InstallerController::~InstallerController() {
    // Disconnecting before dropping the view keeps any later installer signal from reaching a
    // controller being destroyed.
    if (installer)
        disconnect(installer.data(), nullptr, this, nullptr);
    downloadView.reset();
}

void InstallerController::installerStarted() {
    // Its buttons stay unconnected: nothing stops the copy.
    downloadView = std::make_unique<DownloadView>(true, nullptr);
    downloadView->processInstallStarted();
    downloadView->show();
}

void InstallerController::installerCompleted() {
    downloadView.reset();
}

void InstallerController::installerFailed(SoftwareUpdate::Installer::Error error) {
    downloadView.reset();
    // CancelError is the installer's quiet ending, e.g. destroyed during its wait, so no box is
    // shown.
    if (error == Installer::CancelError)
        return;
    QString text = tr("Please download and install it manually from our site or contact us via %1.")
                       .arg(detail::contactAddress(contactMail));
    if (error == Installer::AdminRightsError)
        text = tr("Installing the update needs administrator rights, which were not granted (pkexec is missing or "
                  "the request was refused).") +
               QLatin1Char(' ') + text;
    // Example: AdminRightsError ends the text with a blank line and "Error 4".
    text += QStringLiteral("\n\nError ") + QString::number(error);
    detail::showFailureBox(tr("Can't automatically update application!"), text, tr("View Site"), siteUrl);
}

}  // namespace SoftwareUpdate
