/*
 * Tests Base::CrashDump on Linux. It checks the arguments the crash handler gets, the private
 * database and its modes, the restart of a handler that dies, reports for aborts and stack
 * overflows on each kind of thread, the upload of pending reports, and the fetching of upload
 * settings over HTTP. main first looks for three switches and, on a match, runs the binary as a
 * child that crashes or starts a handler instead of running tests. initTestCase writes two handler
 * scripts that stand in for the handler through CRASHPAD_PATH. init resets that variable and the
 * stored settings before each test, and a few tests clear it to reach the bundled handler.
 */
#include "base/crash_dump.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

#include <boost/asio/post.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include "base/linux/crashpad_client.h"
#include "base/log.h"
#include "core/thread_pool.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "http/io_context_with_thread.h"
#include "file_mode.h"
#include "log_file.h"
#include "second_user.h"
#include "support/loopback_http_server.h"
#include "support/settings_folder.h"

using Base::CrashDump;
using qmtest::LoopbackHttpServer;
using qmtest::ReceivedRequest;

namespace {

// Sixty seconds, the limit of every wait below; a passing run finishes each wait long before it.
constexpr int generous = 60000;
// The child gets the database folder and the upload address after this switch; main checks for
// exactly four arguments.
const char* const crashMode = "--crash-after-start";
// Set in both the test process and the crash child, so the release annotation the tests expect
// matches what the child sends.
const QString version = QStringLiteral("3.0.1.936");

// Stands in for the handler: writes each argument on a line of its own into
// "arguments" beside itself, whole or not at all, then lives, as the real one
// does, until the far end of its monitor socket closes. Bash, as dash reads
// only one-digit descriptors, and the socket's may well be 10 or more.
const QByteArray recordingHandler = "#!/bin/bash\n"
                                    "out=\"$(dirname \"$0\")/arguments\"\n"
                                    "printf '%s\\n' \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n"
                                    "for a; do fd=\"${a#--monitor-fd=}\"; done\n"
                                    "exec cat <&\"$fd\" > /dev/null\n";

// A handler that ends at once, leaving a file named after its process.
const QByteArray dyingHandler = "#!/bin/sh\n"
                                "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/run.$$\"\n";

// The switch for startHandler: the only further argument is the path of the handler to start.
const char* const startMode = "--start-handler";
// The switch for overflowIn: the thread name follows, then the database folder.
const char* const overflowMode = "--overflow-in";

// Deep enough to overflow any thread's stack; the flag keeps the compiler from
// seeing an endless recursion.
volatile bool stopRecursion = false;
int overflowStack(int depth) {
    // Each level keeps 1024 bytes on the stack, so an 8 MiB thread stack, for example, runs out
    // after roughly 8,000 calls.
    volatile char frame[1024];
    frame[0] = char(depth);
    if (stopRecursion)
        return 0;
    // Adding frame[0] after the call means the call is not the last step, so it cannot reuse the
    // frame and each level grows the stack.
    return overflowStack(depth + 1) + frame[0];
}

// The parts of a multipart/form-data body by name.
QHash<QByteArray, QByteArray> formParts(const ReceivedRequest& request) {
    const QByteArray type = request.value("content-type");
    // Everything after "boundary=" is taken, plus 9 characters for that text; for example
    // "boundary=abc" gives the delimiter "--abc".
    const QByteArray boundary = "--" + type.mid(type.indexOf("boundary=") + 9);
    QHash<QByteArray, QByteArray> parts;
    // Each part lies between two delimiters; the loop ends when no later delimiter is found, which
    // leaves out the text after the closing one.
    int at = request.body.indexOf(boundary);
    while (at >= 0) {
        const int next = request.body.indexOf(boundary, at + boundary.size());
        if (next < 0)
            break;
        // Skips the CRLF after the opening delimiter (+2) and leaves out the CRLF before the next
        // one (-4 counts both). For example, with a 10-byte delimiter at 0 and the next at 50, the
        // part is bytes 12 through 47.
        const QByteArray part = request.body.mid(at + boundary.size() + 2, next - at - boundary.size() - 4);
        // The headers end at the first blank line; the part's content starts 4 bytes later.
        const int split = part.indexOf("\r\n\r\n");
        const QByteArray headers = part.left(split);
        // Finds name=" in the part's headers; +6 steps over those six characters to the start of
        // the name.
        const int name = headers.indexOf("name=\"") + 6;
        parts[headers.mid(name, headers.indexOf('"', name) - name)] = part.mid(split + 4);
        at = next;
    }
    return parts;
}

// JSON written with single quotes, which stand for double ones.
QByteArray json(const char* text) {
    // Every single quote is replaced, so the rows' JSON texts cannot hold one of their own.
    return QByteArray(text).replace('\'', '"');
}

// Lines from the log file that carry the "[CrashDump] " tag, each cut to the text after it (12
// characters), in file order.
QStringList crashDumpLogLines() {
    QStringList lines;
    for (const QString& line : basetest::logFileLines(Base::Log::logFile())) {
        if (line.contains(QLatin1String("[CrashDump] ")))
            lines << line.mid(line.indexOf(QLatin1String("[CrashDump] ")) + 12);
    }
    return lines;
}

// The next record of the crash reporting in the log, after `seen` of them.
QString nextCrashDumpRecord(int seen) {
    // Returned as it is if no new record shows up in time, so the caller's comparison fails with a
    // readable value.
    QString record = QStringLiteral("<no record>");
    const bool written = QTest::qWaitFor(
        [&] {
            const QStringList lines = crashDumpLogLines();
            // The whole file is read again on each poll; skipping the first `seen` records leaves
            // out those written before the call under test.
            if (lines.size() <= seen)
                return false;
            record = lines.at(seen);
            return true;
        },
        generous);
    // The wait's result is not needed: the returned text already shows whether a record came.
    Q_UNUSED(written);
    return record;
}

QStringList recordedArguments(const QString& folder) {
    // The recording handler writes this file under a temporary name and then renames it, so a file
    // that exists here is complete.
    const QString path = folder + QStringLiteral("/arguments");
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(path); }, generous))
        return {QStringLiteral("<handler not run>")};
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Removed after reading, so a later start's arguments are not taken for this one's.
    file.remove();
    return lines;
}

int crashAfterStart(const QString& database, const QString& url) {
    // Runs in the child process with one attachment entry, then aborts, so the bundled handler has
    // a fresh crash to write and upload.
    CrashDump::init(database, url, {{QStringLiteral("app"), QStringLiteral("unused.log")}});
    abort();
}

// Starts `handler` once, without restarts, and says how that went.
int startHandler(const QString& handler) {
    // Uses the client directly rather than CrashDump::init, so the outcome of this one start can
    // be printed for the parent.
    crashpad::CrashpadClient client;
    const char* outcome = "not started";
    try {
        if (client.StartHandlerWithAttachments(handler.toStdString(), "/nonexistent", "/nonexistent", "", {}, {}, {},
                                               false, false))
            outcome = "started";
    } catch (const std::system_error&) {
        // A std::system_error thrown by the start is reported as "no process", which
        // failedForkIsReported also accepts.
        outcome = "no process";
    }
    // The parent reads this single word from the child's standard output.
    std::printf("%s\n", outcome);
    return 0;
}

// Overflows the stack of the thread named by `where`, once the crash handler runs.
int overflowIn(const QString& where, const QString& database) {
    // Crash reporting is started first, so its handler is in place when the overflow's signal
    // arrives.
    CrashDump::init(database, QStringLiteral("https://crash.example/"), {});
    const auto overflow = [] { overflowStack(0); };
    // For "GUI" the overflow happens right here, on the main thread.
    if (where == QLatin1String("GUI"))
        overflow();
    quillmark::thread_pool pool(1, boost::function<void(boost::exception_ptr)>());
    // Declared outside the branch so that the I/O thread stays alive while the main thread waits
    // below.
    boost::shared_ptr<quillmark::http::IoContextWithThread> io;
    // The pool worker or the HTTP I/O thread gets the recursion as a posted task, so the overflow
    // happens on a thread the program itself started.
    if (where == QLatin1String("pool")) {
        pool.post(overflow);
    } else {
        io = quillmark::http::IoContextWithThread::create(boost::function<void(boost::exception_ptr)>());
        boost::asio::post(io->ioContext(), overflow);
    }
    // The main thread sleeps until the overflow on the other thread ends the process; the parent
    // expects a crash exit.
    for (;;)
        ::pause();
}

}  // namespace

class CrashDumpTest : public QObject {
    Q_OBJECT

private:
    // A data folder of this run's own, so the log that crashDumpLogLines reads holds only this
    // run's records.
    QTemporaryDir m_dataHome;
    // Holds both script folders and every database folder the tests name.
    QTemporaryDir m_work;
    // The recording handler's folder; init points CRASHPAD_PATH at it before every test.
    QString m_handlerFolder;
    // The folder of the handler that exits at once, used by deadHandlerRestarted.
    QString m_dyingFolder;

    // Writes `script` as crashpad_handler in `folder`, readable, writable and runnable by the
    // owner only. The steps run in order and the result is false at the first one that fails.
    static bool writeHandler(const QString& folder, const QByteArray& script) {
        QFile handler(folder + "/crashpad_handler");
        return QDir().mkpath(folder) && handler.open(QIODevice::WriteOnly) && handler.write(script) == script.size() &&
               handler.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private slots:
    void initTestCase() {
        QVERIFY(basetest::useOwnDataFolder(m_dataHome));
        // The version is set before any init, so the release annotation in handlerArguments
        // carries it.
        QCoreApplication::setApplicationVersion(version);
        // The log is set up here so CrashDump's records reach the file the tests read.
        Base::Log::initialize({});
        QVERIFY(m_work.isValid());
        m_handlerFolder = m_work.filePath("handler");
        QVERIFY(writeHandler(m_handlerFolder, recordingHandler));
        m_dyingFolder = m_work.filePath("dying");
        QVERIFY(writeHandler(m_dyingFolder, dyingHandler));
    }

    void init() {
        // Clears stored crash settings, so rows that expect defaults are not affected by earlier
        // tests' values.
        QSettings().clear();
        // Only the variable's presence matters to the handler's arguments, so it is removed before
        // every test rather than set empty.
        qunsetenv("DISABLE_CRASH_LIMITS");
        // Tests that need another handler set this again after init.
        qputenv("CRASHPAD_PATH", QFile::encodeName(m_handlerFolder));
    }

    void handlerArguments_data() {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<bool>("noLimits");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("annotations");
        // The address passed to init; the "defaults" and "no limits" rows expect it unchanged as
        // --url.
        const QString link = QStringLiteral("https://crash.example/api/2687315/minidump/?sentry_key=k");
        QTest::newRow("defaults") << QVariantMap() << false << link
                                  << QStringList{"format=minidump", "sentry[release]=" + version};
        QTest::newRow("stored settings")
            << QVariantMap{{"Crash/ServerUrl", "https://other.example/upload"}, {"Crash/AppVersionKey", "version"}}
            << false << "https://other.example/upload" << QStringList{"format=minidump", "version=" + version};
        // An empty stored key is used as it is, which gives an annotation with an empty name.
        QTest::newRow("empty version key") << QVariantMap{{"Crash/AppVersionKey", ""}} << false << link
                                           << QStringList{"=" + version, "format=minidump"};
        // A version key of "format" replaces the minidump format value, leaving one annotation.
        QTest::newRow("version key is format") << QVariantMap{{"Crash/AppVersionKey", "format"}} << false << link
                                               << QStringList{"format=" + version};
        // A stored empty address is used instead of the one passed to init, so the handler gets an
        // empty --url.
        QTest::newRow("empty stored address") << QVariantMap{{"Crash/ServerUrl", ""}} << false << ""
                                              << QStringList{"format=minidump", "sentry[release]=" + version};
        QTest::newRow("no limits") << QVariantMap() << true << link
                                   << QStringList{"format=minidump", "sentry[release]=" + version};
    }

    void handlerArguments() {
        QFETCH(QVariantMap, settings);
        QFETCH(bool, noLimits);
        QFETCH(QString, url);
        QFETCH(QStringList, annotations);
        // The row's settings are stored before init, which reads them.
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            QSettings().setValue(it.key(), it.value());
        if (noLimits)
            qputenv("DISABLE_CRASH_LIMITS", "");  // only its presence counts
        const QString database = m_work.filePath("db");
        // The number of records so far, so that only the records of this init are compared.
        const int seen = crashDumpLogLines().size();

        CrashDump::init(database, QStringLiteral("https://crash.example/api/2687315/minidump/?sentry_key=k"), {});

        QCOMPARE(nextCrashDumpRecord(seen), "Starting handler at " + m_handlerFolder);
        // The database folder is also passed as the metrics folder.
        QStringList expected{"--database=" + database, "--metrics-dir=" + database, "--url=" + url};
        for (const QString& annotation : annotations)
            expected << "--annotation=" + annotation;
        if (noLimits)
            expected << "--no-rate-limit";
        QStringList arguments = recordedArguments(m_handlerFolder);
        // The descriptor's number differs from run to run, so it is only checked to be last and is
        // then removed.
        QVERIFY2(arguments.last().startsWith("--monitor-fd="), qPrintable(arguments.join(' ')));
        arguments.removeLast();
        QCOMPARE(arguments, expected);
        QVERIFY2(QFile::exists(database + "/settings"), "the database is made with the first start");
        // Reports hold the program's memory map and stack: the user's alone.
        QCOMPARE(basetest::modeOf(database), 0700);
        QCOMPARE(basetest::modeOf(database + "/pending"), 0700);
    }

    // The database is opened once: a later start names another folder to the
    // handler but does not make a database there.
    void databaseOpenedOnce() {
        const QString other = m_work.filePath("other-db");
        CrashDump::init(other, QStringLiteral("https://crash.example/"), {});
        QVERIFY(recordedArguments(m_handlerFolder).contains("--database=" + other));
        // The database was already opened in "db" by handlerArguments, which runs first, so this
        // call only names the new folder.
        QVERIFY(!QFileInfo::exists(other));
    }

    void missingHandler() {
        // An empty folder: CRASHPAD_PATH points where no crashpad_handler exists.
        const QString empty = m_work.filePath("no-handler");
        QVERIFY(QDir().mkpath(empty));
        qputenv("CRASHPAD_PATH", QFile::encodeName(empty));
        const QString database = m_work.filePath("db");
        const int seen = crashDumpLogLines().size();
        CrashDump::init(database, QStringLiteral("https://crash.example/x"), {});
        QCOMPARE(nextCrashDumpRecord(seen), "Starting handler at " + empty);
        // After the start record, the next one names the handler folder, the database and the
        // address of the failed start.
        QCOMPARE(nextCrashDumpRecord(seen + 1), "Failed to initialize crashpad with parameters handlerPath=" + empty +
                                                    " dbPath=" + database + " serverUrl= https://crash.example/x");
    }

    // A handler that dies is started once more, with the same arguments and a
    // socket of its own.
    void deadHandlerRestarted() {
        qputenv("CRASHPAD_PATH", QFile::encodeName(m_dyingFolder));
        CrashDump::init(m_work.filePath("db"), QStringLiteral("https://crash.example/"), {});
        const QDir folder(m_dyingFolder);
        // The dying handler leaves one run.<pid> file per start, so two files mean the first start
        // plus one restart.
        QVERIFY(QTest::qWaitFor([&] { return folder.entryList({"run.*"}, QDir::Files).size() == 2; }, generous));
        QList<QStringList> runs;
        for (const QString& name : folder.entryList({"run.*"}, QDir::Files)) {
            QFile run(folder.filePath(name));
            QVERIFY(run.open(QIODevice::ReadOnly));
            runs << QString::fromUtf8(run.readAll()).split('\n', Qt::SkipEmptyParts);
            // The descriptor argument is removed before the two runs are compared, since each run
            // gets a socket of its own.
            QVERIFY2(runs.last().last().startsWith("--monitor-fd="), qPrintable(runs.last().join(' ')));
            runs.last().removeLast();
        }
        QCOMPARE(runs.at(0), runs.at(1));
        QVERIFY(runs.at(0).contains("--url=https://crash.example/"));
    }

    // Another user whose processes are limited to two: the handler's start
    // forks once, but its second fork fails, which is no started handler.
    void failedForkIsReported() {
        const QString user = basetest::secondUser();
        if (user.isEmpty())
            QSKIP("A second local user is made only when the test runs as root.");
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Re-runs this test binary in start mode, with /bin/true as the handler, as the second
        // user under a process limit.
        child.start(QStringLiteral("runuser"), {"-u", user, "--", "prlimit", "--nproc=2",
                                                QCoreApplication::applicationFilePath(), startMode, "/bin/true"});
        QVERIFY(child.waitForFinished(generous));
        const QByteArray outcome = child.readAllStandardOutput().trimmed();
        // Either failure word passes; only "started" fails the test.
        QVERIFY2(outcome == "not started" || outcome == "no process", outcome.constData());
    }

    // A stack overflow on any thread the program starts leaves a report.
    void stackOverflowIsReported_data() {
        QTest::addColumn<QString>("thread");
        QTest::newRow("GUI thread") << "GUI";
        QTest::newRow("pool worker") << "pool";
        QTest::newRow("HTTP I/O thread") << "http";
    }

    void stackOverflowIsReported() {
        QFETCH(QString, thread);
        // A fresh database for each row, so exactly one report is expected in pending.
        QTemporaryDir database;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The sanitizers would take the overflow's signal before the crash handler.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_segv=0:detect_leaks=0"));
        // ThreadSanitizer is likewise told to leave SIGSEGV to the crash handler.
        environment.insert(QStringLiteral("TSAN_OPTIONS"), QStringLiteral("handle_segv=0"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // This test binary is started in overflow mode, with the row's thread name and the
        // database folder.
        child.start(QCoreApplication::applicationFilePath(), {overflowMode, thread, database.path()});
        QVERIFY(child.waitForFinished(generous));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QDir pending(database.path() + "/pending");
        const QStringList reports = pending.entryList(QDir::Files);
        QCOMPARE(reports.size(), 1);
        QFile report(pending.filePath(reports.first()));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QByteArray text = report.readAll();
        // The report holds a "signal N" line; a stack overflow is expected to end in SIGSEGV.
        QVERIFY2(text.contains("\nsignal " + QByteArray::number(SIGSEGV) + "\n"), text.left(200).constData());
    }

    // The real handler from the bundle's Helpers folder: a process that aborts
    // after start-up leaves one report, which the handler sends in one POST with
    // the annotations, and then removes.
    void crashIsReportedAndSent() {
        // A local server that answers /upload with status 200 and an empty JSON object.
        LoopbackHttpServer server;
        server.serve("/upload", 200, "{}");
        const QString database = m_work.filePath("crash-db");
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With CRASHPAD_PATH gone, the child uses the bundled handler instead of the recording
        // script.
        environment.remove(QStringLiteral("CRASHPAD_PATH"));
        // Under AddressSanitizer the abort must reach the process's own handler.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_abort=0:detect_leaks=0"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {crashMode, database, server.url("/upload")});
        QVERIFY(child.waitForFinished(generous));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // The first wait is for the upload to arrive; the second for the pending folder to empty,
        // which shows the report was removed after sending.
        QVERIFY(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, generous));
        QVERIFY(QTest::qWaitFor([&] { return QDir(database + "/pending").isEmpty(); }, generous));
        // Exactly one POST: the report is not sent twice.
        QCOMPARE(server.requests().size(), 1);
        const ReceivedRequest request = server.requests().first();
        QCOMPARE(request.method(), QByteArray("POST"));
        QCOMPARE(request.path(), QByteArray("/upload"));
        QVERIFY(request.value("content-type").startsWith("multipart/form-data; boundary="));
        const QHash<QByteArray, QByteArray> parts = formParts(request);
        QCOMPARE(parts.value("format"), QByteArray("minidump"));
        QCOMPARE(parts.value("sentry[release]"), version.toUtf8());
        // The report itself is the form part upload_file_minidump, and its text starts with a
        // fixed header.
        const QByteArray report = parts.value("upload_file_minidump");
        QVERIFY2(report.startsWith("crash report\npid "), report.left(200).constData());
        QVERIFY2(report.contains("\nsignal " + QByteArray::number(SIGABRT) + "\n"), report.left(200).constData());
        QVERIFY(report.contains("\nthread "));
        QVERIFY(report.contains("\nstack\n0x"));
        QVERIFY2(report.contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8()),
                 "the loaded modules name the program");
    }

    // The handler on its own, as at a start that finds reports of earlier runs:
    // it sends what is pending and ends, keeping what the service refused.
    void handlerSendsPendingReports_data() {
        QTest::addColumn<QString>("uploads");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("noRateLimit");
        QTest::addColumn<int>("posts");
        QTest::addColumn<int>("left");
        // Without --no-rate-limit only one of the two reports is sent an hour, so one is posted
        // and one stays.
        QTest::newRow("one an hour") << "uploads_enabled=1" << 200 << false << 1 << 1;
        QTest::newRow("no rate limit") << "uploads_enabled=1" << 200 << true << 2 << 0;
        // A 500 reply leaves both reports pending, although both were posted.
        QTest::newRow("refused by the service") << "uploads_enabled=1" << 500 << true << 2 << 2;
        // The settings file's uploads_enabled=0 stops every post, whatever the rate limit.
        QTest::newRow("uploads off") << "uploads_enabled=0" << 200 << true << 0 << 2;
    }

    void handlerSendsPendingReports() {
        QFETCH(QString, uploads);
        QFETCH(int, status);
        QFETCH(bool, noRateLimit);
        QFETCH(int, posts);
        QFETCH(int, left);
        QTemporaryDir database;
        QVERIFY(QDir().mkpath(database.filePath("pending")));
        // Two finished reports, one unfinished .tmp report, and a settings file that carries the
        // uploads switch.
        for (const char* name : {"pending/1-1.crash", "pending/2-2.crash", "pending/3-3.crash.tmp", "settings"}) {
            QFile file(database.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Only the settings file gets the row's uploads line; every other file holds "crash
            // report".
            file.write(QByteArray(name) == "settings" ? uploads.toUtf8() + '\n' : QByteArray("crash report\n"));
        }
        LoopbackHttpServer server;
        server.serve("/upload", status, "");
        QProcess handler;
        QStringList arguments{"--database=" + database.path(), "--url=" + server.url("/upload"),
                              "--annotation=format=minidump", "--annotation=sentry[release]=1.0"};
        if (noRateLimit)
            arguments << "--no-rate-limit";
        // The bundled handler sits in Helpers beside the folder of the test binary.
        handler.start(QCoreApplication::applicationDirPath() + "/../Helpers/crashpad_handler", arguments);
        // Without a monitor socket the handler sends what is pending and exits; the wait keeps
        // events running while it does.
        QVERIFY(QTest::qWaitFor([&] { return handler.state() == QProcess::NotRunning; }, generous));
        QCOMPARE(handler.exitCode(), 0);

        QCOMPARE(server.requests().size(), posts);
        for (const ReceivedRequest& request : server.requests())
            QCOMPARE(formParts(request).value("sentry[release]"), QByteArray("1.0"));
        // Only names ending in .crash are counted, so the .tmp report never adds to `left`.
        QCOMPARE(QDir(database.filePath("pending")).entryList({"*.crash"}).size(), left);
        QVERIFY2(QFileInfo::exists(database.filePath("pending/3-3.crash.tmp")), "an unfinished report stays");
    }

    void updateSettings_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("serverUrl");  // "old" when nothing was stored
        QTest::addColumn<QString>("versionKey");

        const QString stored = QStringLiteral("Crash settings stored");
        const QString nothing = QStringLiteral("Crash settings reply holds nothing to store");
        QTest::newRow("address and version key")
            << 200 << json("{'crashpad': {'url': 'https://c.example/u', 'keys': {'release': 'rel'}}}")
            << stored << "https://c.example/u" << "rel";
        // Without "keys", only the address is stored and the version key keeps "old".
        QTest::newRow("address only") << 200 << json("{'crashpad': {'url': 'https://c.example/u'}}")
                                      << stored << "https://c.example/u" << "old";
        // Unknown members are ignored, and an empty release key is stored as empty.
        QTest::newRow("other members ignored")
            << 200 << json("{'x': 1, 'crashpad': {'url': 'https://c.example/u', 'y': [], 'keys': {'release': ''}}}")
            << stored << "https://c.example/u" << "";
        // Plain http is accepted when the host is 127.0.0.1.
        QTest::newRow("loopback address from loopback")
            << 200 << json("{'crashpad': {'url': 'http://127.0.0.1:9/upload'}}") << stored
            << "http://127.0.0.1:9/upload" << "old";
        // Replies with no "crashpad" member, or a null one, store nothing and are logged as such.
        QTest::newRow("empty object") << 200 << QByteArray("{}") << nothing << "old" << "old";
        QTest::newRow("empty array") << 200 << QByteArray("[]") << nothing << "old" << "old";
        QTest::newRow("null") << 200 << QByteArray("null") << nothing << "old" << "old";
        QTest::newRow("crashpad null") << 200 << json("{'crashpad': null}") << nothing << "old" << "old";
        QTest::newRow("no url") << 200 << json("{'crashpad': {'keys': {'release': 'r'}}}")
                                << "Crash settings refused: no \"url\" text" << "old" << "old";
        QTest::newRow("url not text") << 200 << json("{'crashpad': {'url': 7}}")
                                      << "Crash settings refused: no \"url\" text" << "old" << "old";
        // Plain http to any other host is refused.
        QTest::newRow("plain http") << 200 << json("{'crashpad': {'url': 'http://c.example/u'}}")
                                    << "Crash settings refused: the upload address is not https" << "old" << "old";
        QTest::newRow("look-alike loopback host")
            << 200 << json("{'crashpad': {'url': 'http://127.0.0.1.c.example/u'}}")
            << "Crash settings refused: the upload address is not https" << "old" << "old";
        QTest::newRow("keys without release")
            << 200 << json("{'crashpad': {'url': 'https://c.example/u', 'keys': {'debug': 'd'}}}")
            << "Crash settings refused: no \"keys\" object with a \"release\" text" << "old" << "old";
        QTest::newRow("crashpad not an object") << 200 << json("{'crashpad': 'https://c.example/u'}")
                                                << "Crash settings refused: \"crashpad\" is not an object" << "old"
                                                << "old";
        // A reply that is not JSON is logged as a read failure; only the start of that record is
        // compared.
        QTest::newRow("not JSON") << 200 << QByteArray("<html>maintenance</html>") << "Failed to read settings "
                                  << "old" << "old";
        // Error statuses are not parsed, even when the body holds valid settings.
        QTest::newRow("error page with settings")
            << 404 << json("{'crashpad': {'url': 'https://evil.example/u'}}")
            << "Crash settings not fetched: " << "old" << "old";
        QTest::newRow("server error with settings")
            << 500 << json("{'crashpad': {'url': 'https://evil.example/u'}}")
            << "Crash settings not fetched: " << "old" << "old";
    }

    void updateSettings() {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, record);
        QFETCH(QString, serverUrl);
        QFETCH(QString, versionKey);
        // Both keys start as "old", so rows that store nothing expect "old" back.
        QSettings().setValue("Crash/ServerUrl", "old");
        QSettings().setValue("Crash/AppVersionKey", "old");
        LoopbackHttpServer server;
        server.serve("/app/settings/audrel.crash.json", status, reply);
        quillmark::http::HttpApplicationContext context({});
        const auto pool = QSharedPointer<quillmark::http::HttpRequestsPool>::create(context, 20);
        const int seen = crashDumpLogLines().size();

        // The outcome is waited for through the log record rather than through this call's return.
        CrashDump::updateSettings(pool, server.url("/app/settings/audrel.crash.json"));

        QVERIFY2(nextCrashDumpRecord(seen).startsWith(record), qPrintable(crashDumpLogLines().value(seen)));
        // Exactly one GET reaches the server for each row, whatever the reply.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method(), QByteArray("GET"));
        QSettings settings;
        QCOMPARE(settings.value("Crash/ServerUrl").toString(), serverUrl);
        QCOMPARE(settings.value("Crash/AppVersionKey").toString(), versionKey);
    }

    void unreachableSettingsServer() {
        // Listens on a free port and closes it again, so the address it leaves refuses
        // connections.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const QString url = QStringLiteral("http://127.0.0.1:%1/settings.json").arg(closed.serverPort());
        closed.close();
        QSettings().setValue("Crash/ServerUrl", "old");
        quillmark::http::HttpApplicationContext context({});
        const auto pool = QSharedPointer<quillmark::http::HttpRequestsPool>::create(context, 20);
        const int seen = crashDumpLogLines().size();
        CrashDump::updateSettings(pool, url);
        QVERIFY(nextCrashDumpRecord(seen).startsWith("Crash settings not fetched: "));
        QCOMPARE(QSettings().value("Crash/ServerUrl").toString(), QStringLiteral("old"));
    }

    void uploadKey() {
        // With nothing stored, a fixed default key is returned; a stored Crash/UploadKey then
        // takes its place.
        QCOMPARE(CrashDump::uploadKey(), QStringLiteral("7e41f09b3d6a2c85e9b07f14d3a6c2e8"));
        QSettings().setValue("Crash/UploadKey", "0123");
        QCOMPARE(CrashDump::uploadKey(), QStringLiteral("0123"));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qmtest::nameTestApplication();
    const QStringList arguments = app.arguments();
    // The child modes are checked before any test runs, so the same binary serves as its own crash
    // child; the argument counts must match exactly.
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String(crashMode)) {
        // The crash child sets the version too, because it never runs initTestCase.
        QCoreApplication::setApplicationVersion(version);
        return crashAfterStart(arguments.at(2), arguments.at(3));
    }
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String(startMode))
        return startHandler(arguments.at(2));
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String(overflowMode))
        return overflowIn(arguments.at(2), arguments.at(3));
    // The tests get a settings folder of their own; if it cannot be made, main returns 1 before
    // any test runs.
    QTemporaryDir config;
    if (!qmtest::useOwnSettingsFolder(config))
        return 1;
    CrashDumpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "crash_dump_test.moc"
