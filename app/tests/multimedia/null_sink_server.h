#pragma once
// A private sound server with one null sink, paced in real time, whose monitor
// can be recorded. The server runs from a temporary folder of its own, is
// reached through PULSE_SERVER and is stopped by its process id.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <algorithm>
#include <vector>

namespace multimediatest {

class NullSinkServer {
public:
    NullSinkServer() = default;
    NullSinkServer(const NullSinkServer&) = delete;
    NullSinkServer& operator=(const NullSinkServer&) = delete;
    ~NullSinkServer() { stop(); }

    // Starts the server and waits until it answers; also points this process's
    // sound clients at it, and at nothing else (no autospawned server).
    bool start() {
        if (!m_folder.isValid() || !QDir(m_folder.path()).mkdir(QStringLiteral("rt")))
            return false;
        QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
        environment.insert(QStringLiteral("HOME"), m_folder.path());
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=20"), QStringLiteral("-n"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("--log-level=error"),
                        QStringLiteral("--load=module-null-sink sink_name=nullsink"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socketPath()});
        if (!m_server.waitForStarted(60000))
            return false;
        usePrivateServer(address());
        // The server leaves by itself 20 s after its last client, should this
        // program end without stopping it.
        // Ready once a client gets an answer; bounded, for a server that never comes up.
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            if (m_server.state() != QProcess::Running)
                return false;
            QProcess info;
            info.start(QStringLiteral("pactl"), {QStringLiteral("-s"), address(), QStringLiteral("info")});
            if (info.waitForFinished(60000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0)
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    // Ends the server at once, as a crash would.
    void stop() {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.kill();
        m_server.waitForFinished(60000);
    }

    QString address() const { return QStringLiteral("unix:") + socketPath(); }

    // Sound clients of this process use only the server at `address`; an
    // address where nothing listens means no sound server at all.
    static void usePrivateServer(const QString& address) {
        qputenv("PULSE_SERVER", address.toUtf8());
        qputenv("PULSE_AUTOSPAWN", "no");
    }

private:
    QString runtimeDir() const { return m_folder.filePath(QStringLiteral("rt")); }
    QString socketPath() const { return m_folder.filePath(QStringLiteral("native")); }

    QTemporaryDir m_folder;
    QProcess m_server;
};

// Records the null sink's monitor as 44100 Hz stereo float samples. A low-latency
// reader also keeps the null sink paced in small steps, as a sound card is;
// without one the sink takes its clients' audio in seconds-long strides.
class MonitorRecorder {
public:
    explicit MonitorRecorder(const NullSinkServer& server) : m_address(server.address()) {}
    ~MonitorRecorder() { stop(); }

    // Returns once the first samples have arrived.
    bool start() {
        m_recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_recorder.start(QStringLiteral("parec"),
                         {QStringLiteral("-s"), m_address, QStringLiteral("-d"), QStringLiteral("nullsink.monitor"),
                          QStringLiteral("--format=float32le"), QStringLiteral("--rate=44100"),
                          QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")});
        return m_recorder.waitForStarted(60000) && waitForFrames(1);
    }

    // Waits until `count` more frames than now have been recorded.
    bool waitForMoreFrames(int count) { return waitForFrames(frames() + count); }

    void stop() {
        if (m_recorder.state() == QProcess::NotRunning)
            return;
        collect();
        m_recorder.kill();
        m_recorder.waitForFinished(60000);
    }

    // Every sample from frame `from` on, channels interleaved.
    std::vector<float> samples(qint64 from = 0) {
        collect();
        const qint64 offset = std::min<qint64>(from * 2 * static_cast<qint64>(sizeof(float)), m_bytes.size());
        std::vector<float> result(static_cast<size_t>(m_bytes.size() - offset) / sizeof(float));
        std::memcpy(result.data(), m_bytes.constData() + offset, result.size() * sizeof(float));
        return result;
    }

    qint64 frames() {
        collect();
        return m_bytes.size() / static_cast<qint64>(2 * sizeof(float));
    }

private:
    bool waitForFrames(qint64 count) {
        while (frames() < count) {
            if (!m_recorder.waitForReadyRead(60000))
                return false;
        }
        return true;
    }

    void collect() { m_bytes += m_recorder.readAllStandardOutput(); }

    QString m_address;
    QProcess m_recorder;
    QByteArray m_bytes;
};

}  // namespace multimediatest
