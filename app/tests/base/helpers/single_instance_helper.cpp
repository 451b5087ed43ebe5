// A minimal application for the single-instance tests, started by them:
//   single_instance_helper first KEY    claims KEY; prints "first" or "running",
//                                        then each message as "message TEXT",
//                                        until its standard input closes
//   single_instance_helper send KEY ARGS hands ARGS, joined by blanks, to the
//                                        first instance
//   single_instance_helper fatal KEY     prints its log file's path, then ends
//                                        with a fatal Qt message
// and, for the tests' hostile other user, until standard input closes:
//   single_instance_helper plant IPCKEY [MODE SIZE]
//                                        makes a segment under the System V key
//                                        (by default one anyone may write, of
//                                        1,024 bytes) and leaves a message in it
//   single_instance_helper hold PATH     makes PATH (mode 0666) and holds a lock on it

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QSocketNotifier>
#include <QTextStream>

#include "base/application.h"
#include "base/log.h"

namespace {

void waitForInputEnd() {
    char buffer[256];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
}

int plant(key_t key, int mode, std::size_t size) {
    const int id = ::shmget(key, size, mode | IPC_CREAT);
    void* data = id == -1 ? reinterpret_cast<void*>(-1) : ::shmat(id, nullptr, 0);
    if (data == reinterpret_cast<void*>(-1))
        return 1;
    std::memcpy(data, "1planted\0", 9);
    ::printf("planted\n");
    ::fflush(stdout);
    waitForInputEnd();
    ::shmdt(data);
    ::shmctl(id, IPC_RMID, nullptr);
    return 0;
}

int hold(const char* path) {
    const int fd = ::open(path, O_RDWR | O_CREAT, 0666);
    if (fd < 0 || ::fchmod(fd, 0666) != 0 || ::flock(fd, LOCK_EX) != 0)
        return 1;
    ::printf("held\n");
    ::fflush(stdout);
    waitForInputEnd();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 5) && std::strcmp(argv[1], "plant") == 0)
        return plant(static_cast<key_t>(std::strtol(argv[2], nullptr, 10)),
                     argc == 5 ? int(std::strtol(argv[3], nullptr, 8)) : 0666,
                     argc == 5 ? std::size_t(std::strtoul(argv[4], nullptr, 10)) : 1024);
    if (argc == 3 && std::strcmp(argv[1], "hold") == 0)
        return hold(argv[2]);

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
