// The stand-in notification service as a program of its own: owns
// org.freedesktop.Notifications on the session bus, prints "ready" once it
// does, then one line "Notify|summary|body" for every notification it gets.

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include "notification/fake_notifications.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    notificationtest::FakeNotificationsAdaptor notifications;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
        return 1;
    QTextStream out(stdout);
    out << "ready" << Qt::endl;

    // The adaptor answers on this thread, so the calls are printed from here
    // shortly after they arrive.
    int printed = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QList<notificationtest::NotifyCall> calls = notifications.calls();
        for (; printed < calls.size(); ++printed)
            out << "Notify|" << calls[printed].summary << '|' << QString(calls[printed].body).replace('\n', ' ')
                << Qt::endl;
    });
    poll.start(50);
    return app.exec();
}
