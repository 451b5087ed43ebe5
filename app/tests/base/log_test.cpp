/*
 * Exercises the process log end to end. initTestCase points the data folder at a temporary
 * directory, then initializes the one Log instance with the parsed option list. Every later test
 * writes records and reads them back from that same log file. Because the file sink writes on its
 * own thread, each check first logs an error-level marker and polls the file until the marker
 * shows. Only then does it look for the records written before the marker. cleanupTestCase shuts
 * the log down once all tests have run.
 */
#include "base/log.h"

#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "file_mode.h"
#include "log_file.h"

using Base::Log;

namespace {

// The value of the "log" option, split at ";" as the command line does.
const QString logOption = QStringLiteral(
    "Feedback=w;app_Gui=debug;Upper=W;Verbose=verbose;Bare;a=error=x;;x=i;x=e;"
    "T=t;D=d;I=i;W=w;E=e;F=f;Trace=trace;Debug=debug;Info=info;Warning=warning;Error=error;Fatal=fatal;=e");

// Indexed by the integer level, 0 for trace through 5 for fatal. This is the same order as the
// writer tables in writeRecord and the level loop in levels_data.
const char* const severityNames[] = {"trace", "debug", "info", "warning", "error", "fatal"};

// An empty where calls the one-argument overload; any other value calls the channel form. The
// level indexes the tables directly, so it must lie in 0..5.
void writeRecord(const QString& where, const QString& message, Log::Level level) {
    using Writer = void (*)(const QString&);
    using ChannelWriter = void (*)(const QString&, const QString&);
    // The pointer type of each table selects one overload of the static members, one table per
    // signature.
    static const Writer writers[] = {&Log::trace, &Log::debug, &Log::info, &Log::warning, &Log::error, &Log::fatal};
    static const ChannelWriter channelWriters[] = {&Log::trace, &Log::debug,  &Log::info,
                                                   &Log::warning, &Log::error, &Log::fatal};
    if (where.isEmpty())
        writers[level](message);
    else
        channelWriters[level](where, message);
}

// Returns the first line of the current log file that ends in "] " plus the message. Returns an
// empty string when there is no such line or the file cannot be opened. The "] " keeps a marker
// from matching: for the message "record Bare", the marker line ends in "after record Bare", with
// no "] " right before "record".
QString lineWith(const QString& message) {
    for (const QString& line : basetest::logFileLines(Log::logFile())) {
        if (line.endsWith(QStringLiteral("] ") + message))
            return line;
    }
    return QString();
}

// The file sink writes on its own thread, in order: once a later record is in
// the file, every earlier one that passed is too.
bool waitForMarker(const QString& marker) {
    Log::error(marker);
    // Polls for up to 60 seconds. The marker goes out at error level without a channel, which
    // passes because the rows expect even channel-less debug records to be written.
    return QTest::qWaitFor([&marker] { return !lineWith(marker).isEmpty(); }, 60000);
}

}  // namespace

class LogTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dataHome;

private slots:
    void initTestCase() {
        // This must come before initialize, because the log picks its folder and file when it
        // starts.
        QVERIFY(basetest::useOwnDataFolder(m_dataHome));
        // Before initialize there is no file and no instance. This holds only if nothing earlier
        // in the process started the log.
        QCOMPARE(Log::logFile(), QString());
        QCOMPARE(Log::instance(), nullptr);

        // Splitting also yields the empty item between ";;" and the "=e" item. The levels rows
        // record how each item is read.
        Log::initialize(logOption.split(QLatin1Char(';')));
        QVERIFY(Log::instance());
    }

    void cleanupTestCase() { Log::shutdown(); }

    void file() {
        const QFileInfo file(Log::logFile());
        // The file lands in the data home under the organization and application folders set by
        // useOwnDataFolder, then one more folder of the application name.
        QCOMPARE(file.absolutePath(), m_dataHome.path() + "/example.org/Audrel/Audrel");
        // The expected name is "app_", two two-digit fields, a four-digit field, a double
        // underscore, three two-digit fields, and a signed four-digit offset.
        QVERIFY2(QRegularExpression("^app_\\d\\d_\\d\\d_\\d{4}__\\d\\d_\\d\\d_\\d\\d[+-]\\d{4}\\.log$")
                     .match(file.fileName())
                     .hasMatch(),
                 qPrintable(file.fileName()));
        QVERIFY(file.exists());
        // It names every file the program works on: the user's alone.
        QCOMPARE(basetest::modeOf(file.filePath()), 0600);
        QCOMPARE(basetest::modeOf(file.absolutePath()), 0700);
    }

    void levels_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("written");
        // The rows follow the option string. "Upper=W" and "Verbose=verbose" both leave trace
        // passing, so a level word only counts in lowercase. In "a=error=x" only the first two
        // parts count, and of "x=i;x=e" the later item wins. Records without a channel and records
        // on the unregistered CrashDump channel drop trace but pass debug or error.
        QTest::newRow("Feedback info") << "Feedback" << int(Log::InfoLevel) << false;
        QTest::newRow("Feedback warning") << "Feedback" << int(Log::WarningLevel) << true;
        QTest::newRow("app_Gui trace") << "app_Gui" << int(Log::TraceLevel) << false;
        QTest::newRow("app_Gui debug") << "app_Gui" << int(Log::DebugLevel) << true;
        QTest::newRow("case matters") << "Upper" << int(Log::TraceLevel) << true;
        QTest::newRow("unknown word") << "Verbose" << int(Log::TraceLevel) << true;
        QTest::newRow("no level") << "Bare" << int(Log::TraceLevel) << true;
        QTest::newRow("third part ignored, below") << "a" << int(Log::WarningLevel) << false;
        QTest::newRow("third part ignored, at") << "a" << int(Log::ErrorLevel) << true;
        QTest::newRow("later item wins, below") << "x" << int(Log::WarningLevel) << false;
        QTest::newRow("later item wins, at") << "x" << int(Log::ErrorLevel) << true;
        QTest::newRow("no channel trace") << "" << int(Log::TraceLevel) << false;
        QTest::newRow("no channel debug") << "" << int(Log::DebugLevel) << true;
        QTest::newRow("unregistered trace") << "CrashDump" << int(Log::TraceLevel) << false;
        QTest::newRow("unregistered error") << "CrashDump" << int(Log::ErrorLevel) << true;
        // Each level word, long and short: a record just below is dropped, one at it passes.
        const char* const words[][2] = {{"T", "Trace"}, {"D", "Debug"}, {"I", "Info"},
                                        {"W", "Warning"}, {"E", "Error"}, {"F", "Fatal"}};
        // Levels 0..5 pair with the rows of words. Level 0 gets no "below" row, since nothing lies
        // under trace. Example: "W below" writes at info (2) and expects the record dropped; "W
        // at" writes at warning (3) and expects it kept.
        for (int level = 0; level < 6; ++level) {
            for (const char* channel : words[level]) {
                if (level > 0)
                    QTest::addRow("%s below", channel) << channel << level - 1 << false;
                QTest::addRow("%s at", channel) << channel << level << true;
            }
        }
    }

    void levels() {
        QFETCH(QString, where);
        QFETCH(int, level);
        QFETCH(bool, written);
        // The data tag makes each message unique, so a line left by an earlier row never matches.
        const QString message = QStringLiteral("record %1").arg(QString::fromLatin1(QTest::currentDataTag()));
        writeRecord(where, message, Log::Level(level));
        // The marker is written after the record, so once it shows, the record has been written or
        // dropped for good.
        QVERIFY(waitForMarker(QStringLiteral("after %1").arg(message)));

        const QString line = lineWith(message);
        QCOMPARE(!line.isEmpty(), written);
        if (written) {
            // The expected tail. For the row "Feedback warning" it is "[warning] [Feedback] record
            // Feedback warning".
            QString tail = QStringLiteral("[%1] ").arg(QString::fromLatin1(severityNames[level]));
            if (!where.isEmpty())
                tail += QStringLiteral("[%1] ").arg(where);
            QVERIFY2(line.endsWith(tail + message), qPrintable(line));
        }
    }

    void write() {
        // Both forms without a level are expected at info, as the checks below show.
        Log::write(QStringLiteral("plain write"));
        Log::write(QStringLiteral("Feedback"), QStringLiteral("channel write"));
        Log::write(QStringLiteral("leveled write"), Log::ErrorLevel);
        Log::write(QStringLiteral("Feedback"), QStringLiteral("leveled channel write"), Log::FatalLevel);
        // One marker covers all four records, since the sink keeps their order.
        QVERIFY(waitForMarker(QStringLiteral("after write")));
        QVERIFY(lineWith("plain write").endsWith("[info] plain write"));
        QVERIFY(lineWith("channel write").isEmpty());  // info, below the channel's warning
        QVERIFY(lineWith("leveled write").endsWith("[error] leveled write"));
        QVERIFY(lineWith("leveled channel write").endsWith("[fatal] [Feedback] leveled channel write"));
    }

    void invokable() {
        // invokeMethod finds members by name and argument types through the meta-object, and
        // returns false when none matches. So this checks that the overloads are invokable on the
        // instance.
        QVERIFY(QMetaObject::invokeMethod(Log::instance(), "warning", Q_ARG(QString, QStringLiteral("Qml")),
                                          Q_ARG(QString, QStringLiteral("from a view"))));
        // The one-argument write still defaults to info when called through the meta-object.
        QVERIFY(QMetaObject::invokeMethod(Log::instance(), "write", Q_ARG(QString, QStringLiteral("default info"))));
        QVERIFY(waitForMarker(QStringLiteral("after invokable")));
        QVERIFY(lineWith("from a view").endsWith("[warning] [Qml] from a view"));
        QVERIFY(lineWith("default info").endsWith("[info] default info"));
    }

    void utf8() {
        // Both the channel and the message hold non-ASCII text. logFileLines decodes the file as
        // UTF-8, so a different encoding in the file would break the suffix match.
        Log::info(QStringLiteral("Kanäle"), QStringLiteral("Grüße 日本"));
        QVERIFY(waitForMarker(QStringLiteral("after utf8")));
        QVERIFY(lineWith(QStringLiteral("Grüße 日本")).endsWith(QStringLiteral("[Kanäle] Grüße 日本")));
    }

    void fromThreads() {
        std::vector<std::thread> threads;
        // Four threads log 50 records each, at info. Each thread uses its own channel name, and
        // none of these channels is registered.
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < 50; ++i)
                    Log::info(QStringLiteral("thread %1").arg(t), QStringLiteral("thread %1 record %2").arg(t).arg(i));
            });
        }
        for (auto& thread : threads)
            thread.join();
        // The threads were joined first, so all their records reached the log before the marker.
        // With in-order writing, the marker showing means their records are written.
        QVERIFY(waitForMarker(QStringLiteral("after threads")));
        // Only each thread's last record is checked; it was written after that thread's other 49.
        for (int t = 0; t < 4; ++t)
            QVERIFY(!lineWith(QStringLiteral("thread %1 record 49").arg(t)).isEmpty());
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(LogTest)
#include "log_test.moc"
