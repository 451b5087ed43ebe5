#pragma once
// Measures a value moving between two bounds: completeness in percent, a sampled
// speed (value units × 8 per second, so bytes give bits per second), the elapsed
// time across pauses and an estimate of the remaining time. Times are in ms.
//
// The object lives in one thread, whose update timer reports speed, elapsed and
// remaining time every interval while running. A worker thread hands values over
// through valueSetter(), which stays safe after the object is deleted.

#include <functional>

#include <QObject>
#include <QTimer>

#include "base/property_changed_signal_args.h"

namespace Base {

class Progress : public QObject {
    Q_OBJECT
    Q_PROPERTY(qlonglong beginValue READ beginValue CONSTANT)
    Q_PROPERTY(qlonglong endValue READ endValue CONSTANT)
    Q_PROPERTY(qlonglong value READ value WRITE setValue)
    Q_PROPERTY(int completeness READ completeness NOTIFY completenessChanged)
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    Q_PROPERTY(qlonglong elapsedTime READ elapsedTime NOTIFY elapsedTimeChanged)
    Q_PROPERTY(qlonglong remainingTime READ remainingTime NOTIFY remainingTimeChanged)

public:
    Progress(qint64 beginValue, qint64 endValue, int updateInterval, qint64 speedStep, QObject* parent = nullptr);

    qint64 beginValue() const;
    qint64 endValue() const;
    qint64 value() const;
    // A value outside the bounds is ignored. Called from another thread, the value
    // is handed to the object's thread and taken there in order; the caller must
    // keep the object alive for the call, which valueSetter() spares it.
    void setValue(qint64 value);
    // Sets the value from any thread, also after this object has gone (the value
    // is then dropped).
    std::function<void(qint64)> valueSetter() const;

    int completeness() const;
    double speed() const;
    qint64 elapsedTime() const;
    // -1 until there is something to estimate from.
    qint64 remainingTime() const;

    Q_INVOKABLE bool start();
    Q_INVOKABLE bool stop();
    Q_INVOKABLE void reset();

signals:
    void completenessChanged(const Base::PropertyChangedSignalArgs& args);
    void speedChanged(const Base::PropertyChangedSignalArgs& args);
    void elapsedTimeChanged(const Base::PropertyChangedSignalArgs& args);
    void remainingTimeChanged(const Base::PropertyChangedSignalArgs& args);

protected slots:
    void update();

protected:
    // A monotonic clock in ms; tests drive time through it.
    virtual qint64 clockTime() const;

private:
    qint64 elapsed() const;
    PropertyChangedSignalArgs changed(const char* property, const QVariant& value);

    const qint64 m_beginValue;
    const qint64 m_endValue;
    qint64 m_value;
    bool m_running = false;
    const qint64 m_speedStep;
    qint64 m_sampleValue;
    qint64 m_sampleTime = 0;
    qint64 m_lastUpdateTime = 0;
    double m_speed = 0;
    // Elapsed time of the runs that have ended.
    qint64 m_accumulatedTime = 0;
    // clockTime() when the current run started.
    qint64 m_runStart = 0;
    const int m_updateInterval;
    QTimer m_updateTimer;
    std::function<void(qint64)> m_valueSetter;
};

}  // namespace Base
