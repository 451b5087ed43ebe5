/*
 * Shows the steps of an update in a fixed-width dialog: each process call retitles it through
 * showStep, which also sets the bar and chooses which buttons show. Cancel follows `cancelable`
 * until extraction completes, when only the install button remains. The `answered` flag, reset on
 * each show, keeps a later Escape from emitting cancelSelected after a button has already
 * answered.
 */
#include "softwareupdate/download_view.h"

#include "base/transform.h"
#include "softwareupdate/detail/update_images.h"
#include "ui_download_view.h"

namespace SoftwareUpdate {

DownloadView::DownloadView(bool cancelable, QWidget* parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui_DownloadView>()),
      cancelable(cancelable) {
    detail::ensureResources();
    ui->setupUi(this);

    QFont titleFont = ui->titleLabel->font();
    titleFont.setWeight(QFont::Bold);
    ui->titleLabel->setFont(titleFont);
    ui->progressLabel->setVisible(false);

    const QPixmap icon = detail::messageBoxIcon();
    if (!icon.isNull())
        ui->logoLabel->setPixmap(icon);

    setFixedWidth(420);
    connect(ui->cancelButton, &QPushButton::clicked, this, &DownloadView::buttonClicked);
    connect(ui->actionButton, &QPushButton::clicked, this, &DownloadView::buttonClicked);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

DownloadView::~DownloadView() = default;

void DownloadView::processCheckStarted() {
    showStep(tr("Checking for update..."), 100, cancelable, false);
}

void DownloadView::processDownloadProgress(long long received, long long total) {
    const bool sized = total >= 1;
    // Percent of the total: 30 of 120 bytes gives 25. An unknown total (below 1) leaves the bar at
    // 0 and hides the byte count.
    showStep(tr("Downloading update..."), sized ? static_cast<int>(received * 100 / total) : 0, cancelable, false);
    if (sized) {
        const QString megabytes = QStringLiteral("M");
        ui->progressLabel->setText(tr("%1 of %2", "Download progress")
                                       .arg(Base::Transform::storageSizeToString(received, megabytes),
                                            Base::Transform::storageSizeToString(total, megabytes)));
    }
    // showStep has just hidden the label, so its visibility is set after it.
    ui->progressLabel->setVisible(sized);
}

void DownloadView::processDownloadCompleted() {}

void DownloadView::processExtractProgress(int completeness) {
    showStep(tr("Extracting..."), completeness, cancelable, false);
}

void DownloadView::processExtractCompleted() {
    showStep(tr("Ready to Install"), 100, false, true);
}

void DownloadView::processInstallStarted() {
    showStep(tr("Installing..."), 100, cancelable, false);
    // The copy cannot be stopped half-way.
    ui->cancelButton->setEnabled(false);
}

void DownloadView::showStep(const QString& title, int value, bool cancelVisible, bool actionVisible) {
    ui->titleLabel->setText(title);
    ui->progressBar->setValue(value);
    ui->progressLabel->setVisible(false);
    ui->cancelButton->setVisible(cancelVisible);
    ui->actionButton->setVisible(actionVisible);
}

// Escape calls this. The dialog is not closed here; the owner decides on cancelSelected, and
// nothing is emitted once a button has answered.
void DownloadView::reject() {
    if (!answered)
        emit cancelSelected();
}

void DownloadView::buttonClicked() {
    answered = true;
    // The action button means install; any other sender, the cancel button, means cancel.
    if (sender() == ui->actionButton)
        emit installSelected();
    else
        emit cancelSelected();
}

void DownloadView::showEvent(QShowEvent* event) {
    Q_UNUSED(event)
    // QDialog's own handling would move the dialog: its owner places it.
    answered = false;
}

}  // namespace SoftwareUpdate
