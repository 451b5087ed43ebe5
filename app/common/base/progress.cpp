/*
 * Tracks a value between fixed bounds and derives completeness, speed and time estimates from it.
 * Time is the sum of the finished runs plus the current one, measured on clockTime(), so stop()
 * and start() pause it without losing what went before. setValue() updates the value and, every
 * speedStep units, takes a speed sample. The update timer runs only between start() and stop() and
 * publishes speed, elapsed and remaining time. Values from other threads go through m_valueSetter,
 * which runs setValue() in the object's own thread.
 */
#include "base/progress.h"

#include <chrono>

#include <QThread>

#include "base/dispatch.h"

namespace Base {

namespace {

// A value that has not advanced for this long no longer says anything about the speed.
const qint64 kStalledAfterMs = 20000;

}  // namespace

Progress::Progress(qint64 beginValue, qint64 endValue, int updateInterval, qint64 speedStep, QObject* parent)
    : QObject(parent),
      m_beginValue(beginValue),
      m_endValue(endValue),
      m_value(beginValue),
      m_speedStep(speedStep),
      m_sampleValue(beginValue),
      m_updateInterval(updateInterval),
      m_valueSetter(Dispatch::executableInContextThread(this, [this](qint64 value) { setValue(value); })) {
    // The timer fires only once start() has started it with the update interval; until then only
    // completeness is ever reported.
    connect(&m_updateTimer, &QTimer::timeout, this, &Progress::update);
}

qint64 Progress::beginValue() const {
    return m_beginValue;
}

qint64 Progress::endValue() const {
    return m_endValue;
}

qint64 Progress::value() const {
    return m_value;
}

void Progress::setValue(qint64 value) {
    // The update timer reads what this writes: only the object's own thread may write.
    if (QThread::currentThread() != thread()) {
        m_valueSetter(value);
        return;
    }
    if (value < m_beginValue || value > m_endValue)
        return;
    const qint64 now = elapsed();
    m_value = value;
    m_lastUpdateTime = now;
    // A sample is taken only once the value has moved at least speedStep past the last sample,
    // which also skips values that went down. E.g. last sample 1000 at 1500 ms, value 3000 at 2500
    // ms, step 1000: 2000 units × 8 × 1000 / 1000 ms gives a speed of 16000.
    if (m_running && value - m_sampleValue >= m_speedStep) {
        const qint64 interval = now - m_sampleTime;
        // Two samples within one millisecond give no rate to speak of.
        m_speed = interval > 0 ? double(value - m_sampleValue) * 8 * 1000 / double(interval) : 0;
        m_sampleValue = value;
        m_sampleTime = now;
    }
    // Emitted on every accepted value, even when the percentage is unchanged; the old value in the
    // args is left invalid.
    emit completenessChanged(changed("completeness", completeness()));
}

std::function<void(qint64)> Progress::valueSetter() const {
    return m_valueSetter;
}

int Progress::completeness() const {
    if (m_endValue == m_beginValue)
        return 0;
    // Integer division truncates: bounds 0 and 300 with value 100 give 33. Equal bounds give 0
    // above instead of dividing by zero.
    return int((m_value - m_beginValue) * 100 / (m_endValue - m_beginValue));
}

double Progress::speed() const {
    // While stopped, the last sample is kept but reported as 0, and start() then samples afresh
    // from the resumed run.
    return m_running && m_speed > 0 ? m_speed : 0;
}

qint64 Progress::elapsedTime() const {
    return elapsed();
}

qint64 Progress::remainingTime() const {
    const qint64 time = elapsed();
    if (time == 0 || m_value == m_beginValue)
        return -1;
    const double left = double(m_endValue - m_value);
    // At the average rate so far, blended with the last sampled rate when there is one.
    const double linear = left * double(time) / double(m_value - m_beginValue);
    const double current = speed();
    const double estimate = current > 0 ? 0.7 * linear + 0.3 * left * 8 * 1000 / current : linear;
    return qint64(estimate);
}

bool Progress::start() {
    if (m_running)
        return false;
    // The sample baseline moves to the resumed value and time, so the first speed after a pause
    // does not count the paused span.
    m_sampleValue = m_value;
    m_sampleTime = m_accumulatedTime;
    m_lastUpdateTime = m_accumulatedTime;
    m_runStart = clockTime();
    m_updateTimer.start(m_updateInterval);
    m_running = true;
    return true;
}

bool Progress::stop() {
    if (!m_running)
        return false;
    // Folds the finished run into the accumulated time, which elapsed() keeps reporting while
    // stopped.
    m_accumulatedTime += clockTime() - m_runStart;
    m_updateTimer.stop();
    m_running = false;
    return true;
}

// Emits nothing; listeners see the reset values with the next setValue() or, after start(), the
// next timer tick.
void Progress::reset() {
    m_value = m_beginValue;
    m_sampleValue = m_beginValue;
    m_accumulatedTime = 0;
    m_sampleTime = 0;
    m_lastUpdateTime = 0;
    m_speed = 0;
    m_updateTimer.stop();
    m_running = false;
}

void Progress::update() {
    const qint64 time = elapsed();
    // No value for over 20 s drops the speed to 0, which also makes remainingTime() fall back to
    // the average rate alone.
    if (m_running && time - m_lastUpdateTime > kStalledAfterMs)
        m_speed = 0;
    emit speedChanged(changed("speed", speed()));
    emit elapsedTimeChanged(changed("elapsedTime", time));
    emit remainingTimeChanged(changed("remainingTime", remainingTime()));
}

qint64 Progress::clockTime() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

qint64 Progress::elapsed() const {
    return m_accumulatedTime + (m_running ? clockTime() - m_runStart : 0);
}

PropertyChangedSignalArgs Progress::changed(const char* property, const QVariant& value) {
    return PropertyChangedSignalArgs(this, QString::fromLatin1(property), value, QVariant());
}

}  // namespace Base
