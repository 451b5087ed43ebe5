#pragma once
// Drives Qt's widget dialogs, which run their own event loop once shown.

#include <functional>

#include <QApplication>
#include <QTimer>
#include <QWidget>

// Runs the handler on the next modal widget, as soon as it is up. Deleting the
// returned watcher gives up waiting.
inline QTimer* onModal(const std::function<void(QWidget*)>& handler) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, handler] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        handler(modal);
    });
    poll->start(5);
    return poll;
}
