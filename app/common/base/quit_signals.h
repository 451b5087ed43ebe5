#pragma once
// SIGTERM (what a session's end or a service manager sends), SIGINT (Ctrl+C in
// a terminal) and SIGHUP (the terminal closed) as a signal of the GUI thread,
// so that they end the program through its own quit road instead of killing it
// mid-write.
//
// The handler only writes the signal's number into a pipe (the one thing a
// handler may safely do); a socket notifier on the pipe's other end reads it
// in this object's thread. The fatal signals stay with the crash handler.

#include <QObject>

class QSocketNotifier;

namespace Base {

class QuitSignals : public QObject {
    Q_OBJECT

public:
    // One at a time. From the first such object on, these signals no
    // longer end the process by themselves, also once the object is gone: a
    // second signal during the quit must not cut short what the first started.
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

signals:
    // Once per signal caught while this object lives.
    void received(int signalNumber);

private slots:
    void readSignals();

private:
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace Base
