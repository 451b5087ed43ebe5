#include "base/application.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QApplicationStateChangeEvent>
#include <QDebug>
#include <QEvent>
#include <QTimer>

#include "base/log.h"

namespace Base {

namespace {

constexpr int segmentSize = 1024;
constexpr int pollInterval = 1000;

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
        std::abort();
    }
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application::~Application() {
    Log::shutdown();
    m_segment.detach();
}

bool Application::initialize(const QString& key, bool installMessageHandler) {
    if (m_initialized)
        return false;
    m_initialized = true;
    if (installMessageHandler)
        qInstallMessageHandler(messageHandler);

    m_segment.setKey(key);
    const InstanceLock::Result lock = m_lock.tryLock(key);
    if (lock != InstanceLock::Acquired) {
        // A live first instance whose segment cannot be reached (it failed to
        // make one, or is still making it) runs all the same: its messages are lost.
        m_running = m_segment.attach() || lock == InstanceLock::Held;
        if (m_running)
            return true;
    }

    if (!m_segment.create(segmentSize)) {
        // Holding the lock, a segment found is one that a dead instance left.
        const bool leftBehind = lock == InstanceLock::Acquired &&
                                m_segment.error() == QSharedMemory::AlreadyExists && m_segment.attach();
        if (!leftBehind) {
            qDebug() << "Unable to create single instance.";
            return false;
        }
    }
    m_segment.lock();
    static_cast<char*>(m_segment.data())[0] = '0';
    m_segment.unlock();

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
    if (!m_running || !m_segment.isAttached())
        return false;
    const QByteArray bytes = '1' + message.toUtf8() + '\0';
    m_segment.lock();
    std::memcpy(m_segment.data(), bytes.constData(), static_cast<std::size_t>(std::min(bytes.size(), m_segment.size())));
    m_segment.unlock();
    return true;
}

void Application::checkForMessage() {
    m_segment.lock();
    const QByteArray contents(static_cast<const char*>(m_segment.constData()), m_segment.size());
    m_segment.unlock();
    if (contents.isEmpty() || contents.at(0) == '0')
        return;

    QByteArray text = contents.mid(1);
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    emit messageAvailable(QString::fromUtf8(text));

    m_segment.lock();
    static_cast<char*>(m_segment.data())[0] = '0';
    m_segment.unlock();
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
