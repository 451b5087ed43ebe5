#include "base/quit_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>

#include <QSocketNotifier>

#include "base/log.h"

namespace Base {

namespace {

// SIGHUP: the terminal the program was started from has closed. SIGQUIT keeps
// its default, a core for whoever asked for one.
const int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// One pipe for the process, never closed: a handler running on another thread
// may still be writing into it while an object goes.
int pipeEnds[2] = {-1, -1};

void onQuitSignal(int signalNumber) {
    const int savedErrno = errno;
    const char number = static_cast<char>(signalNumber);
    // Non-blocking: with nobody reading, a full pipe drops the signal.
    while (::write(pipeEnds[1], &number, 1) < 0 && errno == EINTR) {
    }
    errno = savedErrno;
}

bool installOnce() {
    static bool installed = false;
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        struct sigaction action = {};
        action.sa_handler = &onQuitSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (int signalNumber : quitSignals) {
            struct sigaction before = {};
            // Started through nohup, the program was asked to outlive its terminal.
            if (signalNumber == SIGHUP && sigaction(SIGHUP, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
                continue;
            sigaction(signalNumber, &action, nullptr);
        }
        installed = true;
    });
    return installed;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    if (!installOnce()) {
        Log::error(QStringLiteral("Application"), QStringLiteral("Quit signals not caught: no pipe"));
        return;
    }
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignals);
}

QuitSignals::~QuitSignals() = default;

void QuitSignals::readSignals() {
    char numbers[16];
    ssize_t count;
    while ((count = ::read(pipeEnds[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            Log::info(QStringLiteral("Application"), QStringLiteral("Caught signal %1").arg(int(numbers[i])));
            emit received(numbers[i]);
        }
    }
}

}  // namespace Base
