// A minimal application for the single-instance tests, started by them:
//   single_instance_helper first KEY    claims KEY; prints "first" or "running",
//                                        then each message as "message TEXT",
//                                        until its standard input closes
//   single_instance_helper send KEY ARGS hands ARGS, joined by blanks, to the
//                                        first instance
//   single_instance_helper fatal KEY     prints its log file's path, then ends
//                                        with a fatal Qt message

#include <unistd.h>

#include <QSocketNotifier>
#include <QTextStream>

#include "base/application.h"
#include "base/log.h"

int main(int argc, char** argv) {
    Base::Application app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
    QCoreApplication::setApplicationName(QStringLiteral("single-instance-helper"));
    const QStringList arguments = Base::Application::argumentList(argc, argv);
    if (arguments.size() < 3)
        return 2;
    const QString mode = arguments.at(1);
    const QString key = arguments.at(2);
    QTextStream out(stdout);

    if (mode == QLatin1String("fatal")) {
        Base::Log::initialize({});
        out << Base::Log::logFile() << Qt::endl;
        app.initialize(key, true);
        qFatal("fatal from the helper");
    }

    const bool running = app.initialize(key, false);
    out << (running ? "running" : "first") << Qt::endl;

    if (mode == QLatin1String("send"))
        return running && app.sendMessage(arguments.mid(3).join(QLatin1Char(' '))) ? 0 : 1;

    if (mode != QLatin1String("first") || running)
        return 1;
    QObject::connect(&app, &Base::Application::messageAvailable,
                     [&out](const QString& message) { out << "message " << message << Qt::endl; });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return app.exec();
}
