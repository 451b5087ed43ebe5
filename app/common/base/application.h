#pragma once
// The application object: a QApplication that runs once per user. A second
// start finds the first through a shared-memory segment named by the
// single-instance key and leaves its command line there; the first polls the
// segment every second and emits messageAvailable. It also routes Qt's own
// messages into the log, reports re-activations, and shuts the log down when
// it goes.
//
// The segment holds 1,024 bytes: "0" when empty, else "1" and the message in
// UTF-8 up to a zero byte or the end. The first instance also holds a lock
// that the kernel releases at its death, so a segment left behind by a crashed
// instance is taken over instead of being mistaken for a running one, and a
// key that another segment holds is left for a new key file.
//
// Everything is the user's own: the key files sit in a private folder
// (InstanceLock::channelFolder), a segment that another user made is never
// adopted, and the segment is guarded by a file lock in that folder that is
// waited for only briefly, so no other process can stall the GUI thread.

#include <memory>

#include <QApplication>
#include <QSharedMemory>
#include <QString>
#include <QStringList>

#include "base/instance_lock.h"

class QEvent;

namespace Base {

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    ~Application() override;

    // Runs once (later calls return false and change nothing). True when
    // another instance runs; otherwise this one becomes the first and polls
    // for messages, unless the segment cannot be made, which is logged and
    // leaves it running alone.
    bool initialize(const QString& key, bool installMessageHandler);
    bool isRunning() const;
    // Second instance only: leaves `message` for the first, cut to fit, over
    // any message still waiting. No acknowledgement.
    bool sendMessage(const QString& message);

    // argv decoded from the local 8-bit encoding.
    static QStringList argumentList(int& argc, char** argv);
    static Application* instance();

signals:
    void messageAvailable(QString message);
    // Every activation after the first.
    void dockIconClicked();

public slots:
    void checkForMessage();

protected:
    bool event(QEvent* event) override;

private:
    // A second start: the first instance's segment, if it is this user's.
    bool attachOwnSegment();
    // A first start: a segment of this user's that nobody has attached.
    bool adoptLeftBehindSegment();
    // Makes the segment, under a renewed key file while its key is taken and
    // `mayRenewKeyFile` (the lock is held).
    bool createSegment(bool mayRenewKeyFile);
    bool renewKeyFile();
    // Under the channel's lock, waiting for it only briefly; false when busy.
    bool writeLocked(const char* bytes, int count);

    bool m_initialized = false;
    bool m_running = false;
    bool m_activatedBefore = false;
    QString m_key;
    InstanceLock m_lock;
    std::unique_ptr<QSharedMemory> m_segment;
};

}  // namespace Base
