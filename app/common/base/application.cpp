#include "base/application.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <QApplicationStateChangeEvent>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include "base/log.h"

namespace Base {

namespace {

constexpr int segmentSize = 1024;
constexpr int pollInterval = 1000;
// The GUI thread never waits longer than this for the other process.
constexpr int lockWait = 200;

// The kernel's record of the segment at the key `nativeKey` names.
bool segmentAt(const QString& nativeKey, struct shmid_ds& info) {
    const key_t key = ::ftok(QFile::encodeName(nativeKey).constData(), 'Q');
    const int id = key == -1 ? -1 : ::shmget(key, 0, 0);
    return id != -1 && ::shmctl(id, IPC_STAT, &info) == 0;
}

// A segment that someone else made, or that others may write, is never adopted:
// its maker could read the command lines or write messages of their own. One of
// another size is some other program's whose key happens to be ours.
bool isOwnSegment(const struct shmid_ds& info) {
    const uid_t self = ::geteuid();
    return info.shm_perm.uid == self && info.shm_perm.cuid == self && (info.shm_perm.mode & 077) == 0 &&
           info.shm_segsz == std::size_t(segmentSize);
}

// The segment this process owns: a fatal message ends the process without
// destructors, and a segment nobody detaches stays in the system for good.
QSharedMemory* ownedSegment = nullptr;

QString channelLockKey(const QString& key) {
    return key + QStringLiteral("/channel");
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The one-pass arg() leaves placeholders inside the message alone.
    const QString text = QStringLiteral("%1 (%2:%3, %4)")
                             .arg(message, QString::fromUtf8(context.file ? context.file : ""),
                                  QString::number(context.line),
                                  QString::fromUtf8(context.function ? context.function : ""));
    switch (type) {
    case QtDebugMsg:
        Log::debug(text);
        break;
    case QtInfoMsg:
        Log::info(text);
        break;
    case QtWarningMsg:
        Log::warning(text);
        break;
    case QtCriticalMsg:
        Log::error(text);
        break;
    case QtFatalMsg:
        Log::fatal(text);
        // The log writes on its own threads: flush before the process goes.
        Log::shutdown();
        if (ownedSegment)
            ownedSegment->detach();
        std::abort();
    }
}

}  // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv), m_segment(std::make_unique<QSharedMemory>()) {}

Application::~Application() {
    Log::shutdown();
    ownedSegment = nullptr;
    m_segment->detach();
}

bool Application::initialize(const QString& key, bool installMessageHandler) {
    if (m_initialized)
        return false;
    m_initialized = true;
    if (installMessageHandler)
        qInstallMessageHandler(messageHandler);

    const QString folder = InstanceLock::channelFolder();
    if (folder.isEmpty()) {
        qWarning("No private folder for the single-instance channel: running without it.");
        qDebug() << "Unable to create single instance.";
        return false;
    }
    m_key = key;
    m_segment->setNativeKey(QDir(folder).filePath(InstanceLock::fileName(key, QStringLiteral(".segment"))));
    const InstanceLock::Result lock = m_lock.tryLock(key);
    if (lock != InstanceLock::Acquired) {
        // A live first instance whose segment cannot be reached (it failed to
        // make one, or is still making it) runs all the same: its messages are lost.
        m_running = attachOwnSegment() || lock == InstanceLock::Held;
        if (m_running)
            return true;
    }

    // Holding the lock, a segment found is one that a dead instance left, if
    // nobody else has it attached. Looked for before creating: after a failed
    // create the object attaches no more.
    const bool leftBehind = lock == InstanceLock::Acquired && adoptLeftBehindSegment();
    if (!leftBehind && !createSegment(lock == InstanceLock::Acquired)) {
        qDebug() << "Unable to create single instance.";
        return false;
    }
    if (!writeLocked("0", 1)) {
        qDebug() << "Unable to create single instance.";
        m_segment->detach();
        return false;
    }

    ownedSegment = m_segment.get();
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("singleInstancePoll"));
    connect(timer, &QTimer::timeout, this, &Application::checkForMessage);
    timer->start(pollInterval);
    return false;
}

bool Application::isRunning() const {
    return m_running;
}

bool Application::sendMessage(const QString& message) {
    if (!m_running || !m_segment->isAttached())
        return false;
    const QByteArray bytes = '1' + message.toUtf8() + '\0';
    return writeLocked(bytes.constData(), std::min(bytes.size(), m_segment->size()));
}

bool Application::attachOwnSegment() {
    struct shmid_ds info;
    if (!m_segment->attach())
        return false;
    if (segmentAt(m_segment->nativeKey(), info) && isOwnSegment(info))
        return true;
    qWarning("A single-instance segment not owned by this user is in the way: not used.");
    m_segment->detach();
    return false;
}

bool Application::adoptLeftBehindSegment() {
    struct shmid_ds info;
    if (!m_segment->attach())
        return false;
    // Only this process attached: a live program's segment that shares the key is left to it.
    if (segmentAt(m_segment->nativeKey(), info) && isOwnSegment(info) && info.shm_nattch == 1)
        return true;
    m_segment->detach();
    return false;
}

bool Application::createSegment(bool mayRenewKeyFile) {
    // A System V key comes from the key file's device and the low bits of its
    // inode, so another segment (one a killed program left, another user's, any
    // program's) can hold the key of our file, and then no segment can be made
    // there. Holding the lock, the file is ours to replace: a new file made
    // before the old one goes has another inode, and so another key.
    constexpr int renewals = 16;
    for (int attempt = 0;; ++attempt) {
        if (m_segment->create(segmentSize))
            return true;
        if (!mayRenewKeyFile || attempt == renewals || m_segment->error() != QSharedMemory::AlreadyExists ||
            !renewKeyFile())
            return false;
    }
}

bool Application::renewKeyFile() {
    const QString path = m_segment->nativeKey();
    QByteArray replacement = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(replacement.data());
    if (fd == -1)
        return false;
    ::close(fd);
    if (::rename(replacement.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(replacement.constData());
        return false;
    }
    qInfo("The single-instance key was taken by another segment: key file renewed.");
    // A fresh object: one whose create failed makes no other.
    m_segment = std::make_unique<QSharedMemory>();
    m_segment->setNativeKey(path);
    return true;
}

bool Application::writeLocked(const char* bytes, int count) {
    InstanceLock channel;
    if (channel.tryLock(channelLockKey(m_key), lockWait) != InstanceLock::Acquired)
        return false;
    std::memcpy(m_segment->data(), bytes, static_cast<std::size_t>(count));
    return true;
}

void Application::checkForMessage() {
    QByteArray contents;
    {
        // Busy: the next poll tries again.
        InstanceLock channel;
        if (channel.tryLock(channelLockKey(m_key), lockWait) != InstanceLock::Acquired)
            return;
        contents = QByteArray(static_cast<const char*>(m_segment->constData()), m_segment->size());
    }
    if (contents.isEmpty() || contents.at(0) == '0')
        return;

    QByteArray text = contents.mid(1);
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    emit messageAvailable(QString::fromUtf8(text));
    writeLocked("0", 1);
}

QStringList Application::argumentList(int& argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

Application* Application::instance() {
    return qobject_cast<Application*>(QCoreApplication::instance());
}

bool Application::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationStateChange &&
        static_cast<QApplicationStateChangeEvent*>(event)->applicationState() == Qt::ApplicationActive) {
        if (m_activatedBefore)
            emit dockIconClicked();
        m_activatedBefore = true;
    }
    return QApplication::event(event);
}

}  // namespace Base
