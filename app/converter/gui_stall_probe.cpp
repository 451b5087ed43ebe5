/*
 * Starts a 10 ms precise timer, owned by the application object, whose ticks measure how late the
 * GUI thread runs them. The log file, clock and counters are shared pointers held by the timer's
 * lambda, so they live as long as that connection does.
 */
#include "converter/gui_stall_probe.h"

#include <algorithm>
#include <array>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

namespace Audrel {

void startGuiStallProbe() {
    const QString path = qEnvironmentVariable("QM_GUI_STALL_LOG");
    if (path.isEmpty())
        return;
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    constexpr qint64 tick = 10;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Times of the last tick and of the last line, and the worst lag since.
    auto state = std::make_shared<std::array<qint64, 3>>(std::array<qint64, 3>{0, 0, 0});
    QObject::connect(timer, &QTimer::timeout, timer, [file, clock, state] {
        auto& [last, written, worst] = *state;
        const qint64 now = clock->elapsed();
        // Lag is the time past the 10 ms tick: with the last tick at 1200 ms and this one at 1247
        // ms, the lag is 37 ms.
        worst = std::max(worst, now - last - tick);
        last = now;
        // A line is written at most once per second of clock time, the first only after 1000 ms.
        // Each line resets the worst lag, so a line covers only the time since the previous one.
        if (now - written < 1000)
            return;
        file->write(QByteArray::number(now) + ' ' + QByteArray::number(worst) + '\n');
        file->flush();
        written = now;
        worst = 0;
    });
    timer->start(tick);
}

}  // namespace Audrel
