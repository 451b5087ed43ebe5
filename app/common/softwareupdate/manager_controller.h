#pragma once
// The user-facing side of the update manager in a normal run: silent checks
// 10 seconds after start and every 3 hours, the update dialog, the progress
// dialog and the message boxes, and the user's answers passed back to the
// manager. Holds at most one dialog of each kind.

#include <memory>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

#include "softwareupdate/manager.h"
#include "softwareupdate/patch.h"

class QDialog;

namespace SoftwareUpdate {

class DownloadView;
class UpdateView;

class ManagerController : public QObject {
    Q_OBJECT

public:
    // `siteUrl` is opened by a failure box's "View Site"; `contactMail` is
    // shown, without its scheme, in failure texts.
    ManagerController(const QSharedPointer<Manager>& manager, const QString& siteUrl, const QString& contactMail,
                      QObject* parent = nullptr);
    ~ManagerController() override;

protected slots:
    void managerStateChanged();
    void managerCheckStarted();
    void managerUpdateNotAvailable();
    void managerUpdateAvailable(SoftwareUpdate::Patch patch);
    void managerUpdateFailed(SoftwareUpdate::Manager::Error error, QString description);
    void managerDownloadProgress(qlonglong received, qlonglong total);
    void managerDownloadCompleted();
    void managerExtractProgress(int completeness);
    void managerExtractCompleted();
    void viewSkipSelected();
    void viewLaterSelected();
    void viewDownloadSelected(bool manual, QString manualUrl);
    void viewInstallSelected();
    void viewCancelSelected();
    void timerTimeout();

private:
    void openDownloadView();
    void clearViews();
    // For a dialog whose own signal is running: it goes once that has returned.
    void retire(QDialog* dialog);

    QSharedPointer<Manager> manager;
    QString siteUrl;
    QString contactMail;
    std::unique_ptr<UpdateView> updateView;
    std::unique_ptr<DownloadView> downloadView;
    // Both children of the controller: neither outlives it, nor fires during its destruction.
    QTimer timer;
    QTimer firstCheck;
    // Dialogs closed from their own signals, not yet deleted.
    QList<QPointer<QDialog>> retired;
};

}  // namespace SoftwareUpdate
