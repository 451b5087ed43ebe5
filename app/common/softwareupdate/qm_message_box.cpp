/*
 * Builds and runs the updater's modal information box: the caller's texts, the updater's icon when
 * one loads, one or two buttons, a minimum width and centring on the active window. The answer is
 * read from the list of added buttons once the box's nested loop ends. A test hook, kept in one
 * process-wide slot, is queued to run on each box after that loop has started.
 */
#include "softwareupdate/qm_message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>

#include "gui/window.h"
#include "softwareupdate/detail/update_images.h"

namespace SoftwareUpdate {

namespace {

// A function-local static, so the slot exists before its first read or set, whatever order static
// objects are built in.
std::function<void(QMessageBox*)>& openedHook() {
    static std::function<void(QMessageBox*)> hook;
    return hook;
}

}  // namespace

int QmMessageBox::showMessage(const QString& title, const QString& text, const QString& buttonText) {
    // On the heap: the active window it belongs to may be destroyed while the
    // box waits, and takes the box with it.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Information, QCoreApplication::translate("QCoreApplication", "Software Update"),
                        title, QMessageBox::NoButton, QApplication::activeWindow());
    box->setInformativeText(text);
    const QPixmap icon = detail::messageBoxIcon();
    if (!icon.isNull())
        box->setIconPixmap(icon);

    QList<QPushButton*> buttons;
    if (!buttonText.isEmpty()) {
        buttons << box->addButton(buttonText, QMessageBox::AcceptRole);
        buttons << box->addButton(QCoreApplication::translate("QCoreApplication", "Close"), QMessageBox::RejectRole);
    } else {
        buttons << box->addButton(QCoreApplication::translate("QCoreApplication", "OK"), QMessageBox::AcceptRole);
    }
    // With "Install" given, the buttons are [Install, Close]: Enter presses 0 and Escape presses
    // 1. With an empty text, OK is both, so either key returns 0.
    box->setDefaultButton(buttons.first());
    box->setEscapeButton(buttons.last());

    // Never narrower than 320 pixels, however short the texts.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(320, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());

    Gui::Window::centerInActiveWindow(box, true);
    // The box is the timer's context, so the hook is not called if the box is gone before the loop
    // turns. The hook is copied into the lambda, so a later setOpenedHook does not change it for
    // this box.
    if (const auto& hook = openedHook())
        QTimer::singleShot(0, box, [box, hook] { hook(box); });
    box->exec();
    // The QPointer is null when the parent window took the box with it during exec.
    if (!box)
        return -1;
    const int answer = buttons.indexOf(qobject_cast<QPushButton*>(box->clickedButton()));
    delete box;
    return answer;
}

void QmMessageBox::setOpenedHook(std::function<void(QMessageBox*)> hook) {
    openedHook() = std::move(hook);
}

}  // namespace SoftwareUpdate
