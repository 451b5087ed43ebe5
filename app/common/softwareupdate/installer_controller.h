#pragma once
// The user-facing side of the installer in the install run of the new copy:
// "Installing..." while the bundle is copied, and a message box when the
// installation fails.

#include <memory>

#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "softwareupdate/installer.h"

namespace SoftwareUpdate {

class DownloadView;

class InstallerController : public QObject {
    Q_OBJECT

public:
    // `siteUrl` is opened by the failure box's "View Site"; `contactMail` is
    // shown, without its scheme, in the failure text.
    InstallerController(const QSharedPointer<Installer>& installer, const QString& siteUrl,
                        const QString& contactMail, QObject* parent = nullptr);
    ~InstallerController() override;

protected slots:
    void installerStarted();
    void installerCompleted();
    void installerFailed(SoftwareUpdate::Installer::Error error);

private:
    QSharedPointer<Installer> installer;
    QString siteUrl;
    QString contactMail;
    std::unique_ptr<DownloadView> downloadView;
};

}  // namespace SoftwareUpdate
