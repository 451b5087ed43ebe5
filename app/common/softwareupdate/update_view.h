#pragma once
// The dialog that announces a newer version: its version texts, the release
// notes of every newer version (with a banner when the update needs a newer
// system), the automatic-update box and the three answers. It only shows and
// reports; the update controller acts on the answers. Escape or the close
// button only hide it.

#include <memory>

#include <QDialog>
#include <QString>

#include "softwareupdate/patch.h"

class QCheckBox;
class QSpacerItem;
class Ui_UpdateView;

namespace SoftwareUpdate {

class UpdateView : public QDialog {
    Q_OBJECT

public:
    // For an update of the running system's platform.
    UpdateView(const QString& appName, const QString& appVersion, const Patch& patch, QWidget* parent = nullptr);
    // `platform` is the feed's word for the system the update is for, such as
    // "linux-64": the banner names that system.
    UpdateView(const QString& appName, const QString& appVersion, const Patch& patch, const QString& platform,
               QWidget* parent);
    ~UpdateView() override;

    QCheckBox* autoUpdateBox() const;
    // The spacer above the box, shrunk when the box is hidden.
    QSpacerItem* autoUpdateBoxSpacer() const;

    // The name the banner gives the system of a platform word: "macOS" for
    // "mac-64", "Linux" for "linux-64"; empty for an empty word.
    static QString systemName(const QString& platform);

signals:
    void skipSelected();
    void laterSelected();
    void installSelected(bool manual, QString manualUrl);

protected slots:
    void buttonClicked();

private:
    QString banner(const QString& platform) const;

    std::unique_ptr<Ui_UpdateView> ui;
    Patch patch;
};

}  // namespace SoftwareUpdate
