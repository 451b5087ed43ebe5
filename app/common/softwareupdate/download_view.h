#pragma once
// The small dialog that follows the updater's long steps: checking, the
// download with its size line, extracting, "Ready to Install" and installing.
// It reports its two buttons; Escape asks to cancel. It has no close button
// and never closes itself: its owner destroys it when the step ends.

#include <memory>

#include <QDialog>

class Ui_DownloadView;

namespace SoftwareUpdate {

class DownloadView : public QDialog {
    Q_OBJECT

public:
    // `cancelable`: whether the steps that can be cancelled show the Cancel button.
    explicit DownloadView(bool cancelable, QWidget* parent = nullptr);
    ~DownloadView() override;

    void processCheckStarted();
    // A total below 1 (the server did not say) gives an empty bar and no size line.
    void processDownloadProgress(long long received, long long total);
    void processDownloadCompleted();
    void processExtractProgress(int completeness);
    void processExtractCompleted();
    void processInstallStarted();

signals:
    void installSelected();
    void cancelSelected();

public slots:
    // Escape or a close request: asks to cancel once, until a button was clicked.
    void reject() override;

protected slots:
    void buttonClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showStep(const QString& title, int value, bool cancelVisible, bool actionVisible);

    std::unique_ptr<Ui_DownloadView> ui;
    const bool cancelable;
    bool answered = false;
};

}  // namespace SoftwareUpdate
