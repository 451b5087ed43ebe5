#include "base/application.h"

#include <pwd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include <QApplicationStateChangeEvent>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSharedMemory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include "base/instance_lock.h"
#include "base/log.h"
#include "log_file.h"
#include "second_user.h"

using Base::Application;

namespace {

// Waits that only a hang reaches.
constexpr int generous = 60000;

QString uniqueKey() {
    return QStringLiteral("qm-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString helperPath() {
    return qEnvironmentVariable("QM_TOOLS_DIR") + QStringLiteral("/single_instance_helper");
}

// One run of the helper program, read line by line.
class Helper {
public:
    // Run as `user` when one is given (the test runs as root then).
    explicit Helper(const QStringList& arguments, const QString& user = QString(),
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        if (user.isEmpty()) {
            m_process.setProgram(helperPath());
            m_process.setArguments(arguments);
        } else {
            m_process.setProgram(QStringLiteral("runuser"));
            m_process.setArguments(QStringList{"-u", user, "--", helperPath()} + arguments);
        }
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~Helper() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(generous))
                m_process.kill();
            m_process.waitForFinished(generous);
        }
    }

    // The next line it writes; empty when it ends or hangs first. Waits
    // without running this process's event loop, so its own poll stays still.
    QString nextLine() {
        const QDeadlineTimer deadline(generous);
        while (!m_process.canReadLine() && m_process.waitForReadyRead(int(deadline.remainingTime()))) {
        }
        QString line = QString::fromUtf8(m_process.readLine());
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        return line;
    }

    // Its exit code once it has ended by itself, else -1.
    int exitCode() {
        if (!m_process.waitForFinished(generous) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

    void killHard() {
        m_process.kill();  // SIGKILL: no destructor, no detach
        QVERIFY(m_process.waitForFinished(generous));
    }

    QProcess& process() { return m_process; }

    // What it writes until it ends, once its standard input is closed.
    QStringList remainingLines() {
        m_process.closeWriteChannel();
        m_process.waitForFinished(generous);
        return QString::fromUtf8(m_process.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QProcess m_process;
};

QString channelFile(const QString& key, const QString& suffix) {
    return QDir(Base::InstanceLock::channelFolder()).filePath(Base::InstanceLock::fileName(key, suffix));
}

// The segment's bytes as another process sees them.
QByteArray segmentBytes(const QString& key, int count) {
    QSharedMemory probe;
    probe.setNativeKey(channelFile(key, QStringLiteral(".segment")));
    if (!probe.attach(QSharedMemory::ReadOnly))
        return QByteArray("<not attached>");
    return QByteArray(static_cast<const char*>(probe.constData()), count);
}

uid_t userId(const QString& user) {
    const struct passwd* entry = ::getpwnam(user.toLocal8Bit().constData());
    return entry ? entry->pw_uid : uid_t(-1);
}

// The private folder a user's channel gets without a runtime folder.
QString channelFolderIn(const QString& home) {
    return home + QStringLiteral("/cache/single-instance");
}

// A user's start without a runtime folder, with a home of its own and the
// shared temporary folder.
QProcessEnvironment userEnvironment(const QString& home, const QString& temporary) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    return environment;
}

// System V keys come from the key file's inode: a segment that a killed process
// of someone else left behind can hold the key of a new file, and then the
// other user cannot plant a segment there.
bool foreignSegmentHasKeyOf(const QString& keyFile, const QString& user) {
    const key_t key = ::ftok(QFile::encodeName(keyFile).constData(), 'Q');
    const int id = key == -1 ? -1 : ::shmget(key, 0, 0);
    struct shmid_ds info;
    return id != -1 && ::shmctl(id, IPC_STAT, &info) == 0 && info.shm_perm.cuid != userId(user);
}
constexpr const char* keyTaken = "A segment left by a killed process has the System V key of a new key file.";

// Makes the key file a dead instance would have left for `key`; returns its System V key.
key_t leftKeyFile(const QString& key) {
    QFile keyFile(channelFile(key, QStringLiteral(".segment")));
    if (!keyFile.open(QIODevice::WriteOnly))
        return -1;
    keyFile.close();
    return ::ftok(QFile::encodeName(keyFile.fileName()).constData(), 'Q');
}

QString logLineWith(const QString& path, const QString& text) {
    for (const QString& line : basetest::logFileLines(path)) {
        if (line.contains(text))
            return line;
    }
    return QString();
}

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private:
    QString m_key;
    QTemporaryDir m_dataHome;

    Application* app() { return Application::instance(); }

    // Sends through a second start and waits until this instance has the text.
    QString relay(const QStringList& arguments) {
        QSignalSpy received(app(), &Application::messageAvailable);
        Helper second(QStringList{"send", m_key} + arguments);
        if (second.nextLine() != QLatin1String("running") || second.exitCode() != 0)
            return QStringLiteral("<second start failed>");
        if (!received.wait(generous) || received.count() != 1)
            return QStringLiteral("<nothing received>");
        return received.at(0).at(0).toString();
    }

private slots:
    void initTestCase() {
        QVERIFY(basetest::useOwnDataFolder(m_dataHome));
        QVERIFY(app());
        Base::Log::initialize({});
        m_key = uniqueKey();
    }

    void firstStart() {
        QVERIFY(!app()->initialize(m_key, true));
        QVERIFY(!app()->isRunning());
        QCOMPARE(segmentBytes(m_key, 1), QByteArray("0"));

        const auto* poll = app()->findChild<QTimer*>(QStringLiteral("singleInstancePoll"));
        QVERIFY(poll);
        QVERIFY(poll->isActive());
        QCOMPARE(poll->interval(), 1000);
        QVERIFY(!poll->isSingleShot());

        // Later calls change nothing.
        QVERIFY(!app()->initialize(uniqueKey(), false));
        QVERIFY(!app()->isRunning());
        QCOMPARE(app()->findChildren<QTimer*>(QStringLiteral("singleInstancePoll")).size(), 1);

        // Only a second instance sends.
        QVERIFY(!app()->sendMessage(QStringLiteral("to nobody")));
        QCOMPARE(segmentBytes(m_key, 1), QByteArray("0"));
    }

    void secondStartWritesItsMessage() {
        // Until this process's event loop runs, the message stays as written.
        Helper second({"send", m_key, "a", "b"});
        QCOMPARE(second.nextLine(), QStringLiteral("running"));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(segmentBytes(m_key, 5), QByteArray("1a b\0", 5));

        QSignalSpy received(app(), &Application::messageAvailable);
        QVERIFY(received.wait(generous));
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("a b"));
        QCOMPARE(segmentBytes(m_key, 1), QByteArray("0"));
    }

    void messages_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("arguments joined") << QStringList{"--messages", "/tmp/a b.mp4"} << "--messages /tmp/a b.mp4";
        QTest::newRow("utf-8") << QStringList{"Grüße", "日本"} << "Grüße 日本";
        QTest::newRow("empty") << QStringList() << "";
        const QString longest(1023, QLatin1Char('x'));
        QTest::newRow("1,023 bytes fit") << QStringList{longest} << longest;
        QTest::newRow("longer is cut") << QStringList{QString(1500, QLatin1Char('y'))} << QString(1023, 'y');
        // A multi-byte character cut in the middle decodes as a replacement.
        QTest::newRow("cut inside a character") << QStringList{QString(1022, 'z') + QStringLiteral("é")}
                                                << QString(1022, 'z') + QChar(QChar::ReplacementCharacter);
    }

    void messages() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(relay(arguments), expected);
    }

    void activation() {
        QSignalSpy clicked(app(), &Application::dockIconClicked);
        QApplicationStateChangeEvent active(Qt::ApplicationActive);
        QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
        QCoreApplication::sendEvent(app(), &active);
        QCOMPARE(clicked.count(), 0);
        QCoreApplication::sendEvent(app(), &inactive);
        QCOMPARE(clicked.count(), 0);
        QCoreApplication::sendEvent(app(), &active);
        QCOMPARE(clicked.count(), 1);
        QCoreApplication::sendEvent(app(), &active);
        QCOMPARE(clicked.count(), 2);
    }

    void messageHandler_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("severity");
        QTest::newRow("debug") << int(QtDebugMsg) << "debug";
        QTest::newRow("info") << int(QtInfoMsg) << "info";
        QTest::newRow("warning") << int(QtWarningMsg) << "warning";
        QTest::newRow("critical") << int(QtCriticalMsg) << "error";
    }

    void messageHandler() {
        QFETCH(int, type);
        QFETCH(QString, severity);
        const QString text = QStringLiteral("qt %1 message with %2 inside").arg(severity, "%1");
        const QMessageLogger logger("f.cpp", 3, "g");
        switch (type) {
        case QtDebugMsg:
            logger.debug("%s", qPrintable(text));
            break;
        case QtInfoMsg:
            logger.info("%s", qPrintable(text));
            break;
        case QtWarningMsg:
            logger.warning("%s", qPrintable(text));
            break;
        default:
            logger.critical("%s", qPrintable(text));
        }
        const QString expected = QStringLiteral("[%1] %2 (f.cpp:3, g)").arg(severity, text);
        QVERIFY(QTest::qWaitFor([&] { return logLineWith(Base::Log::logFile(), text).endsWith(expected); }, generous));

        QMessageLogger(nullptr, 0, nullptr).warning("no context");
        QVERIFY(QTest::qWaitFor(
            [&] { return logLineWith(Base::Log::logFile(), "no context").endsWith("[warning] no context (:0, )"); },
            generous));
    }

    // The fatal record reaches the file before the process aborts.
    // A fatal message aborts: logged, and the segment goes with the process.
    void fatalMessage() {
        const QString key = uniqueKey();
        Helper helper({"fatal", key});
        const QString logFile = helper.nextLine();
        QVERIFY(!logFile.isEmpty());
        QVERIFY(helper.process().waitForFinished(generous));
        QCOMPARE(helper.process().exitStatus(), QProcess::CrashExit);
        QVERIFY2(logLineWith(logFile, "fatal from the helper").contains("[fatal] fatal from the helper ("),
                 qPrintable(logFile));
        QSharedMemory leftover;
        leftover.setNativeKey(channelFile(key, QStringLiteral(".segment")));
        QVERIFY(!leftover.attach(QSharedMemory::ReadOnly));
    }

    // A first instance killed without cleaning up leaves its segment behind; the
    // next start takes it over instead of handing its arguments to nobody.
    void restartAfterKill() {
        const QString key = uniqueKey();
        auto first = std::make_unique<Helper>(QStringList{"first", key});
        QCOMPARE(first->nextLine(), QStringLiteral("first"));
        {
            Helper second({"send", key, "before"});
            QCOMPARE(second.nextLine(), QStringLiteral("running"));
            QCOMPARE(second.exitCode(), 0);
        }
        QCOMPARE(first->nextLine(), QStringLiteral("message before"));

        first->killHard();
        first.reset();
        const QString keyFile = channelFile(key, QStringLiteral(".segment"));
        // Looked at without attaching: the last detach of a QSharedMemory removes the segment.
        const key_t leftKey = ::ftok(QFile::encodeName(keyFile).constData(), 'Q');
        struct shmid_ds leftover;
        const int id = leftKey == -1 ? -1 : ::shmget(leftKey, 0, 0);
        QVERIFY2(id != -1 && ::shmctl(id, IPC_STAT, &leftover) == 0, "the segment outlives its killed owner");
        QCOMPARE(int(leftover.shm_nattch), 0);

        Helper restarted({"first", key});
        QCOMPARE(restarted.nextLine(), QStringLiteral("first"));
        Helper second({"send", key, "after"});
        QCOMPARE(second.nextLine(), QStringLiteral("running"));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(restarted.nextLine(), QStringLiteral("message after"));
        // Taken over, not left in the system beside a new one.
        QCOMPARE(::ftok(QFile::encodeName(keyFile).constData(), 'Q'), leftKey);
    }

    // A live segment that holds the key of the key file: a program of this
    // user's that is not this one, or another size of segment. It is neither
    // adopted nor written; the key file is made anew and the channel works.
    void keyHeldByALiveSegment_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("size");
        QTest::newRow("this user's, private, our size") << "600" << 1024;
        QTest::newRow("this user's, another size") << "600" << 4096;
        QTest::newRow("anyone may write") << "666" << 1024;
    }

    void keyHeldByALiveSegment() {
        QFETCH(QString, mode);
        QFETCH(int, size);
        const QString key = uniqueKey();
        const key_t ipcKey = leftKeyFile(key);
        QVERIFY(ipcKey != -1);
        Helper planter({"plant", QString::number(ipcKey), mode, QString::number(size)});
        if (planter.nextLine() != QLatin1String("planted"))
            QSKIP(keyTaken);

        Helper first({"first", key});
        QCOMPARE(first.nextLine(), QStringLiteral("first"));
        {
            Helper second({"send", key, "through", "the", "new", "key"});
            QCOMPARE(second.nextLine(), QStringLiteral("running"));
            QCOMPARE(second.exitCode(), 0);
        }
        QCOMPARE(first.nextLine(), QStringLiteral("message through the new key"));
        QVERIFY(::ftok(QFile::encodeName(channelFile(key, ".segment")).constData(), 'Q') != ipcKey);

        // The planted segment still holds its own message.
        const int id = ::shmget(ipcKey, 0, 0);
        QVERIFY(id != -1);
        const void* data = ::shmat(id, nullptr, SHM_RDONLY);
        QVERIFY(data != reinterpret_cast<void*>(-1));
        const QByteArray kept(static_cast<const char*>(data), 9);
        ::shmdt(data);
        QCOMPARE(kept, QByteArray("1planted\0", 9));
    }

    // A process of the same user sitting on the channel's lock delays a poll
    // and a second start only briefly; the message goes through once it lets go.
    void busyChannel() {
        auto holder = std::make_unique<Helper>(QStringList{"hold", channelFile(m_key + "/channel", ".lock")});
        QCOMPARE(holder->nextLine(), QStringLiteral("held"));
        {
            Helper second({"send", m_key, "while busy"});
            QCOMPARE(second.nextLine(), QStringLiteral("running"));
            QCOMPARE(second.exitCode(), 1);
        }
        QSignalSpy received(app(), &Application::messageAvailable);
        app()->checkForMessage();
        QCOMPARE(received.count(), 0);
        holder.reset();
        QCOMPARE(relay({"after"}), QStringLiteral("after"));
    }

    // Another local user's planted names and objects: each user keeps an
    // instance and a channel of their own, and the other user's things neither
    // stop this user's start nor get adopted. Without a runtime folder the
    // channel lives in the user's cache, so names the other user makes first
    // in the shared temporary folder change nothing.
    void otherUser_data() {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("channel");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("lock file held at the shared folder's old name") << "old lock" << true;
        QTest::newRow("the shared folder's old name made by the other") << "old folder" << true;
        // The key file is made anew, with another key.
        QTest::newRow("writable segment under this user's key") << "segment" << true;
        // No private folder at all: the program runs, without the rule.
        QTest::newRow("the cache's folder owned by the other") << "cache folder" << false;
    }

    void otherUser() {
        QFETCH(QString, planted);
        QFETCH(bool, channel);
        const QString user = basetest::secondUser();
        if (user.isEmpty())
            QSKIP("A second local user is made only when the test runs as root.");

        QTemporaryDir shared;
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
        QTemporaryDir myHome;
        QVERIFY(myHome.isValid());
        const QString theirHome = shared.path() + QStringLiteral("/their-home");
        QCOMPARE(QProcess::execute("runuser", {"-u", user, "--", "mkdir", "-m", "0700", theirHome}), 0);
        const QProcessEnvironment mine = userEnvironment(myHome.path(), shared.path());
        const QProcessEnvironment theirs = userEnvironment(theirHome, shared.path());
        const QString key = uniqueKey();
        const QString digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
        const QString oldFolder = shared.path() + QStringLiteral("/single-instance-%1").arg(::geteuid());

        std::unique_ptr<Helper> planter;
        if (planted == QLatin1String("old lock")) {
            const QString old = shared.path() + QStringLiteral("/single-instance-%1-%2.lock").arg(::geteuid()).arg(digest);
            planter = std::make_unique<Helper>(QStringList{"hold", old}, user, theirs);
            QCOMPARE(planter->nextLine(), QStringLiteral("held"));
        } else if (planted == QLatin1String("old folder")) {
            QCOMPARE(QProcess::execute("runuser", {"-u", user, "--", "mkdir", "-m", "0777", oldFolder}), 0);
        } else if (planted == QLatin1String("cache folder")) {
            const QByteArray ownFolder = QFile::encodeName(channelFolderIn(myHome.path()));
            QVERIFY(QDir().mkpath(QFile::decodeName(ownFolder)));
            QVERIFY(::chown(ownFolder.constData(), userId(user), gid_t(-1)) == 0);
            QVERIFY(::chmod(ownFolder.constData(), 0777) == 0);
        } else if (planted == QLatin1String("segment")) {
            // The other user guesses the System V key that this user's segment gets.
            const QString ownFolder = channelFolderIn(myHome.path());
            QVERIFY(QDir().mkpath(ownFolder));
            QVERIFY(::chmod(QFile::encodeName(ownFolder).constData(), 0700) == 0);
            QFile keyFile(ownFolder + QLatin1Char('/') + Base::InstanceLock::fileName(key, ".segment"));
            QVERIFY(keyFile.open(QIODevice::WriteOnly));
            keyFile.close();
            if (foreignSegmentHasKeyOf(keyFile.fileName(), user))
                QSKIP(keyTaken);
            const key_t ipcKey = ::ftok(QFile::encodeName(keyFile.fileName()).constData(), 'Q');
            planter = std::make_unique<Helper>(QStringList{"plant", QString::number(ipcKey)}, user, theirs);
            QCOMPARE(planter->nextLine(), QStringLiteral("planted"));
        }

        Helper myFirst({"first", key}, QString(), mine);
        QCOMPARE(myFirst.nextLine(), QStringLiteral("first"));
        Helper theirFirst({"first", key}, user, theirs);
        QCOMPARE(theirFirst.nextLine(), QStringLiteral("first"));
        {
            Helper theirSecond({"send", key, "from", "them"}, user, theirs);
            QCOMPARE(theirSecond.nextLine(), QStringLiteral("running"));
            QCOMPARE(theirSecond.exitCode(), 0);
        }
        QCOMPARE(theirFirst.nextLine(), QStringLiteral("message from them"));
        if (channel) {
            Helper mySecond({"send", key, "from", "me"}, QString(), mine);
            QCOMPARE(mySecond.nextLine(), QStringLiteral("running"));
            QCOMPARE(mySecond.exitCode(), 0);
            QCOMPARE(myFirst.nextLine(), QStringLiteral("message from me"));
        }
        QCOMPARE(myFirst.remainingLines(), QStringList());
    }

    void argumentList() {
        char program[] = "audrel";
        char latin[] = "Gr\xc3\xbc\xc3\x9f" "e";
        char plain[] = "--log=app_Gui=d";
        char* argv[] = {program, latin, plain, nullptr};
        int argc = 3;
        QCOMPARE(Application::argumentList(argc, argv),
                 (QStringList{"audrel", QString::fromLocal8Bit(latin), "--log=app_Gui=d"}));
    }
};

int main(int argc, char** argv) {
    Application app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
