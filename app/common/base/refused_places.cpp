/*
 * Keeps one process-wide record behind a mutex: every path told, and the sentences told while
 * there was no log yet. tell() records a new path and sends its sentence either to the log or to
 * standard error and the pending list. writeToLog() later moves the pending list into the log.
 * Each path is told at most once in the process.
 */
#include "base/refused_places.h"

#include <cstdio>
#include <system_error>

#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStringList>

#include "base/log.h"

namespace Base {
namespace RefusedPlaces {

namespace {

const QString source = QStringLiteral("FileSystem");

struct Told {
    QMutex mutex;
    QSet<QString> paths;
    // Told before the log started, waiting for it.
    QStringList pending;
};

// A function-local static is built on first use, so tell() needs no earlier setup.
Told& told() {
    static Told instance;
    return instance;
}

QString sentence(const QString& path, const QString& why) {
    return QStringLiteral("%1 is not used: %2.").arg(path, why);
}

}  // namespace

void tell(const QString& path, const QString& why) {
    Told& state = told();
    QMutexLocker lock(&state.mutex);
    // Paths are compared as strings, so two spellings of one place are each told.
    if (state.paths.contains(path))
        return;
    state.paths.insert(path);
    const QString text = sentence(path, why);
    if (Log::instance()) {
        // The path is already recorded, so the lock is dropped before logging and the log runs
        // outside this mutex.
        lock.unlock();
        // The log's own warnings reach standard error as well.
        Log::warning(source, text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    state.pending << text;
}

QString reasonOf(const std::error_code& error) {
    // This error gets its own sentence; other errors give the system's message.
    if (error == std::errc::operation_not_permitted)
        return QStringLiteral("another user could rename or write a folder on its way, or it is another user's");
    return QString::fromStdString(error.message());
}

void writeToLog() {
    Told& state = told();
    QStringList pending;
    {
        QMutexLocker lock(&state.mutex);
        // Swapping under the lock empties the pending list, so a second call logs nothing again;
        // the logging itself runs unlocked.
        pending.swap(state.pending);
    }
    // Standard error has had them already.
    for (const QString& text : pending)
        Log::info(source, text);
}

}  // namespace RefusedPlaces
}  // namespace Base
