#pragma once
// The updater's one modal message box, shared by the update and installer
// controllers.

#include <functional>

#include <QString>

class QMessageBox;

namespace SoftwareUpdate {

class QmMessageBox {
public:
    // Shows `title` with `text` below it and waits, in a nested event loop,
    // for an answer. The buttons are `buttonText` and "Close", or "OK" alone
    // when `buttonText` is empty. Returns the index of the pressed button (0 for
    // the first), or -1 when none of them was pressed; Escape presses the last.
    static int showMessage(const QString& title, const QString& text, const QString& buttonText);

    // Runs with every box once it is up, from inside its event loop, so that
    // tests can answer it. An empty hook (the default) runs nothing.
    static void setOpenedHook(std::function<void(QMessageBox*)> hook);
};

}  // namespace SoftwareUpdate
