#include "base/quit_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include "base/linux/crash_signal_handler.h"

using Base::QuitSignals;

namespace {

constexpr int generous = 60000;
// The test program started again as a child, in one of these modes.
const char* const loopMode = "--quit-on-signal";
const char* const crashMode = "--abort-with-quit-signals";

// A program that quits on the signals as the application does, tells on its
// standard error (the log has the standard output) when its loop runs, which
// signal it heard and when it has left the loop, and takes its time after that, as the application's shutdown
// does; a second signal then must not end it.
int quitOnSignal(int argc, char** argv) {
    // A signal that keeps its default leaves no core file behind.
    const struct rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    QCoreApplication application(argc, argv);
    auto* quitSignals = new QuitSignals(&application);
    QObject::connect(quitSignals, &QuitSignals::received, &application, [](int signalNumber) {
        std::fprintf(stderr, "signal %d\n", signalNumber);
        QCoreApplication::quit();
    });
    QTimer::singleShot(0, [] {
        std::fprintf(stderr, "loop runs\n");
    });
    const int result = QCoreApplication::exec();
    std::fprintf(stderr, "left the loop\n");
    QThread::msleep(1500);
    std::fprintf(stderr, "shut down\n");
    return result;
}

// Starts the program of quitOnSignal; true once its loop runs.
bool startLooping(QProcess& child) {
    child.setReadChannel(QProcess::StandardError);
    child.start(QCoreApplication::applicationFilePath(), {loopMode});
    return child.waitForReadyRead(generous) && child.readLine() == "loop runs\n";
}

int abortWithQuitSignals(int argc, char** argv, const char* folder) {
    QCoreApplication application(argc, argv);
    crashpad::CrashSignalHandler::Install(::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QuitSignals quitSignals;
    ::abort();
}

}  // namespace

class QuitSignalsTest : public QObject {
    Q_OBJECT

private slots:
    // Raised by this thread or sent to another thread of the process: each
    // arrives as a signal on the object's thread, and the process lives on.
    void signalsArriveOnTheObjectsThread_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("fromAnotherThread");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGTERM on a worker") << int(SIGTERM) << true;
    }

    void signalsArriveOnTheObjectsThread() {
        QFETCH(int, signalNumber);
        QFETCH(bool, fromAnotherThread);
        QuitSignals quitSignals;
        QThread* receivingThread = nullptr;
        connect(&quitSignals, &QuitSignals::received, this, [&] { receivingThread = QThread::currentThread(); });
        QSignalSpy spy(&quitSignals, &QuitSignals::received);
        if (fromAnotherThread) {
            std::thread worker([signalNumber] {
                sigset_t blocked;
                sigfillset(&blocked);
                sigdelset(&blocked, signalNumber);
                pthread_sigmask(SIG_SETMASK, &blocked, nullptr);
                pthread_kill(pthread_self(), signalNumber);
            });
            worker.join();
        } else {
            ::raise(signalNumber);
        }
        QVERIFY(spy.wait(generous));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toInt(), signalNumber);
        QCOMPARE(receivingThread, QThread::currentThread());
    }

    // A later object takes over: signals caught while none lived are not lost.
    void laterObjectHearsTheSignals() {
        { QuitSignals first; }
        ::raise(SIGTERM);
        QuitSignals second;
        QSignalSpy spy(&second, &QuitSignals::received);
        QVERIFY(spy.wait(generous));
        QCOMPARE(spy.first().first().toInt(), int(SIGTERM));
    }

    // The whole road in a process of its own: the loop ends, the program goes
    // on to its end with code 0, and a second signal during the shutdown does
    // not cut it short.
    void programQuitsThroughItsLoop_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void programQuitsThroughItsLoop() {
        QFETCH(int, signalNumber);
        QProcess child;
        QVERIFY(startLooping(child));
        ::kill(pid_t(child.processId()), signalNumber);
        const QByteArray heard = "signal " + QByteArray::number(signalNumber) + "\n";
        for (const QByteArray& expected : {heard, QByteArray("left the loop\n")}) {
            while (!child.canReadLine())
                QVERIFY(child.waitForReadyRead(generous));
            QCOMPARE(child.readLine(), expected);
        }
        ::kill(pid_t(child.processId()), signalNumber);
        QVERIFY(child.waitForFinished(generous));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardError(), QByteArray("shut down\n"));
    }

    // SIGQUIT keeps its default (the process ends at once, by the signal), and
    // SIGHUP stays ignored where the program was started ignoring it (nohup).
    void otherSignalsKeepTheirWay() {
        QProcess quitting;
        QVERIFY(startLooping(quitting));
        ::kill(pid_t(quitting.processId()), SIGQUIT);
        QVERIFY(quitting.waitForFinished(generous));
        QCOMPARE(quitting.exitStatus(), QProcess::CrashExit);
        QCOMPARE(quitting.readAllStandardError(), QByteArray());

        // The child inherits the ignored disposition, as from nohup.
        struct sigaction ignore = {}, before = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGHUP, &ignore, &before);
        QProcess detached;
        const bool started = startLooping(detached);
        sigaction(SIGHUP, &before, nullptr);
        QVERIFY(started);
        // A SIGHUP heard would show before the SIGTERM, sent after it.
        ::kill(pid_t(detached.processId()), SIGHUP);
        ::kill(pid_t(detached.processId()), SIGTERM);
        QVERIFY(detached.waitForFinished(generous));
        QCOMPARE(detached.exitStatus(), QProcess::NormalExit);
        QCOMPARE(detached.readAllStandardError(), QByteArray("signal 15\nleft the loop\nshut down\n"));
    }

    // The crash handler still reports a fatal signal.
    void crashHandlerStillReports() {
        QTemporaryDir reports;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Under AddressSanitizer the abort must reach the process's own handler.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_abort=0:detect_leaks=0"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {crashMode, reports.path()});
        QVERIFY(child.waitForFinished(generous));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QStringList written = QDir(reports.path()).entryList({QStringLiteral("*.crash")}, QDir::Files);
        QCOMPARE(written.size(), 1);
        QFile report(QDir(reports.path()).filePath(written.first()));
        QVERIFY(report.open(QIODevice::ReadOnly));
        QVERIFY(report.readAll().contains("\nsignal " + QByteArray::number(SIGABRT) + "\n"));
    }
};

int main(int argc, char** argv) {
    if (argc == 2 && qstrcmp(argv[1], loopMode) == 0)
        return quitOnSignal(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], crashMode) == 0)
        return abortWithQuitSignals(argc, argv, argv[2]);
    QCoreApplication application(argc, argv);
    QuitSignalsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "quit_signals_test.moc"
