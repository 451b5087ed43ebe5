#include "base/file_system.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using Base::FileSystem;

namespace {

// Milliseconds allowed for every wait, so that a slow machine does not fail a case.
constexpr int generous = 60000;

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");

// Takes the URLs that the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // URLs in the order they were handed over; init() empties it before each case.
    QList<QUrl> urls;

public slots:
    // The name must match the "open" given to setUrlHandler, because QDesktopServices invokes it
    // by name through the meta-object, so it has to stay a slot.
    void open(const QUrl& url) { urls << url; }
};

}  // namespace

// Runs on a private session bus (see the CMake file); the stand-in file manager
// is a separate process on it.
class LinuxFileSystemTest : public QObject {
    Q_OBJECT

private:
    // Shared by all cases, so files from earlier cases are still present; the expected URLs are
    // built from its path.
    QTemporaryDir m_dir;
    UrlRecorder m_opened;
    // One process object reused by every case; cleanup() makes sure it is not running before the
    // next start.
    QProcess m_fileManager;

    void startFileManager(const QStringList& arguments) {
        m_fileManager.setProgram(qEnvironmentVariable("QM_TOOLS_DIR") + QStringLiteral("/fake_file_manager"));
        m_fileManager.setArguments(arguments);
        m_fileManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_fileManager.start();
        QVERIFY(m_fileManager.waitForReadyRead(generous));
        QCOMPARE(m_fileManager.readLine(), QByteArray("ready\n"));
    }

    QString nextCall() {
        // Waits until a whole line is buffered. If a wait times out, the loop ends and the result
        // is an empty string, which then fails the comparison.
        while (!m_fileManager.canReadLine() && m_fileManager.waitForReadyRead(generous)) {
        }
        return QString::fromUtf8(m_fileManager.readLine()).trimmed();
    }

    // Creates an empty file; a name containing a folder needs that folder to exist already, as in
    // the gio case.
    QString makeFile(const QString& name) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

private slots:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus");
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(fileManagerService).value());
        QVERIFY(!QDBusConnection::sessionBus().interface()->activatableServiceNames().value().contains(
            fileManagerService));
        // From here on, every file URL opened through QDesktopServices only lands in m_opened.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opened, "open");
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    void init() { m_opened.urls.clear(); }

    void cleanup() {
        // kill() returns at once, so waitForFinished lets the process actually end before the bus
        // check.
        if (m_fileManager.state() != QProcess::NotRunning) {
            m_fileManager.kill();
            m_fileManager.waitForFinished(generous);
        }
        // Let the bus see the name go before the next case.
        QTRY_VERIFY_WITH_TIMEOUT(
            !QDBusConnection::sessionBus().interface()->isServiceRegistered(fileManagerService).value(), generous);
    }

    void withoutFileManagerTheFolderOpens() {
        const QString file = makeFile(QStringLiteral("song.mp3"));
        FileSystem::show(file);
        // Without a file manager the file's folder is opened, not the file itself.
        QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(m_dir.path())});
    }

    void fileManagerSelectsTheFile() {
        startFileManager({});
        // The name holds a space, quote, dollar, backquote and percent sign; the expected URI has
        // %20, %22, %60 and %25 while $ stays as it is, and the empty startup id leaves a trailing
        // "|".
        const QString file = makeFile(QStringLiteral("a b\"$x`%.mp3"));
        FileSystem::show(file);
        QCOMPARE(nextCall(), QStringLiteral("ShowItems|file://%1/a%20b%22$x%60%25.mp3|").arg(m_dir.path()));
        // Nothing else happens, even once the answer is in: the stand-in
        // answers in order, so its answer to a later call comes after it.
        QDBusMessage later = QDBusMessage::createMethodCall(fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                            fileManagerService, QStringLiteral("ShowFolders"));
        later << QStringList() << QString();
        QCOMPARE(QDBusConnection::sessionBus().call(later).type(), QDBusMessage::ReplyMessage);
        // By now the ShowItems answer has arrived, so these event passes give FileSystem its
        // chance to react before the check that nothing was opened.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(m_opened.urls.isEmpty());
    }

    void failingFileManagerOpensTheFolder() {
        startFileManager({QStringLiteral("fail")});
        const QString file = makeFile(QStringLiteral("song.mp3"));
        FileSystem::show(file);
        QCOMPARE(nextCall(), QStringLiteral("ShowItems|file://%1/song.mp3|").arg(m_dir.path()));
        // The fallback follows the error reply through the event loop, so the check polls rather
        // than comparing at once.
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(m_dir.path())}, generous);
    }

    void folderOpensItself() {
        startFileManager({});
        FileSystem::show(m_dir.path());
        // A folder is opened directly as its own URL, at once, even with a file manager on the
        // bus.
        QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(m_dir.path())});
    }

    void missingPathDoesNothing() {
        // Neither call may hand anything to the desktop for a path that does not exist;
        // processEvents lets any queued open arrive first, and the failure message lists what did.
        FileSystem::show(m_dir.filePath(QStringLiteral("missing")));
        FileSystem::open(m_dir.filePath(QStringLiteral("missing")));
        QCoreApplication::processEvents();
        QVERIFY2(m_opened.urls.isEmpty(), qPrintable(QUrl::toStringList(m_opened.urls).join(' ')));
    }

    // Where Qt finds no launcher (no xdg-open), GLib's opener is asked, with
    // the URL as one argument.
    void withoutLauncherGlibsOpenerIsAsked_data() {
        // Chooses whether show gets the folder itself or a file in it; both rows expect the
        // folder's URL.
        QTest::addColumn<bool>("folder");
        QTest::newRow("file in its folder") << false;
        QTest::newRow("folder") << true;
    }

    void withoutLauncherGlibsOpenerIsAsked() {
        QFETCH(bool, folder);
        QTemporaryDir tools;
        const QString record = tools.filePath(QStringLiteral("gio.args"));
        QFile gio(tools.filePath(QStringLiteral("gio")));
        QVERIFY(gio.open(QIODevice::WriteOnly));
        // The script writes one argument per line to a temporary file and then moves it into
        // place, so the test never reads a half-written record.
        gio.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && /bin/mv '%1.tmp' '%1'\n").arg(record).toUtf8());
        gio.close();
        QVERIFY(gio.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        // PATH is restored right after show, so the opener has to be found and started while show
        // runs.
        qputenv("PATH", QFile::encodeName(tools.path()));
        // Without the recorder, QDesktopServices does a real lookup, which finds no launcher in
        // the fake PATH.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // The space and $ in the folder name check that the URL reaches gio as one argument,
        // unexpanded.
        QDir(m_dir.path()).mkdir(QStringLiteral("a b$x"));
        const QString inside = m_dir.filePath(QStringLiteral("a b$x"));
        const QString file = makeFile(QStringLiteral("a b$x/song.mp3"));
        FileSystem::show(folder ? inside : file);
        qputenv("PATH", path);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opened, "open");

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), generous);
        QFile arguments(record);
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(arguments.readAll()),
                 "open\n" + QString::fromLatin1(QUrl::fromLocalFile(inside).toEncoded()) + "\n");
    }

    void openUsesTheDefaultApplication() {
        const QString file = makeFile(QStringLiteral("c d.mp3"));
        FileSystem::open(file);
        // open hands over the file's own URL, not its folder's, and does so at once.
        QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(file)});
    }
};

// QDesktopServices and its URL handlers run inside the QGuiApplication that QTEST_MAIN creates.
QTEST_MAIN(LinuxFileSystemTest)
#include "linux_file_system_test.moc"
