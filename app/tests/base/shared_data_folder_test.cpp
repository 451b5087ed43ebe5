// A data folder the user linked into a team's folder, where another member of
// the team got there first: nothing they placed is followed or used, and the
// program's own files are where they belong.

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "base/crash_dump.h"
#include "base/file_system.h"
#include "base/log.h"
#include "base/settings_file.h"
#include "core/dt_log.h"
#include "core/logging.h"
#include "log_file.h"
#include "second_user.h"
#include "support/settings_folder.h"

using Base::FileSystem;

namespace {

constexpr int generous = 60000;
const char* const startMode = "--start";
const QByteArray kept = "the user's thesis\n";

// What a start does with the data folder: both logs, then the crash reports;
// then a crash.
int startThenCrash() {
    Base::Log::initialize({});
    const QString data = FileSystem::location(QStandardPaths::AppLocalDataLocation, true, true);
    quillmark::Logging::initialize(QFile::encodeName(data).toStdString());
    Base::CrashDump::init(data + QStringLiteral("/../crashdb"), QStringLiteral("https://crash.example/"), {});
    Base::Log::info(QStringLiteral("started"));
    quillmark::dt_log_record(quillmark::dt_log_error) << "[start] started";
    quillmark::dt_log_error.stream->flush();
    Base::Log::shutdown();
    ::abort();
}

// Runs `script` with its arguments as `user`.
bool runAs(const QString& user, const QString& script, const QStringList& arguments = {}) {
    return QProcess::execute(QStringLiteral("runuser"),
                             QStringList{"-u", user, "--", "sh", "-c", script, "sh"} + arguments) == 0;
}

// The names the two logs take at each second of the next minute.
QStringList nextLogNames() {
    QStringList names;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int second = 0; second < 60; ++second) {
        const QDateTime at = now.addSecs(second);
        names << QStringLiteral("app") + at.toString(QStringLiteral("_MM_dd_yyyy__HH_mm_ss")) +
                     QStringLiteral("+0000.log")
              << QStringLiteral("quillmark_") + at.toString(QStringLiteral("yyyyMMdd_HH-mm-ss")) +
                     QStringLiteral("UTC.log");
    }
    return names;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class SharedDataFolderTest : public QObject {
    Q_OBJECT

private:
    QString m_user;
    QTemporaryDir m_home;
    QTemporaryDir m_team;
    QString m_thesis;

    // A folder of the team's group, open to every member, as the user made it.
    QString teamFolder(const QString& name) {
        const QString folder = m_team.filePath(name);
        const struct passwd* member = ::getpwnam(qPrintable(m_user));
        if (!member || !QDir().mkpath(folder) || ::chown(QFile::encodeName(folder).constData(), ::geteuid(),
                                                          member->pw_gid) != 0 ||
            ::chmod(QFile::encodeName(folder).constData(), 02775) != 0)
            return QString();
        return folder;
    }

private slots:
    void initTestCase() {
        m_user = basetest::secondUser();
        if (m_user.isEmpty())
            QSKIP("A second local user is made only when the test runs as root.");
        QVERIFY(m_home.isValid() && m_team.isValid());
        // The team's members pass through; only the user enters their own home.
        QVERIFY(::chmod(QFile::encodeName(m_team.path()).constData(), 0755) == 0);
        m_thesis = m_home.filePath("Documents/thesis.txt");
        QVERIFY(QDir().mkpath(QFileInfo(m_thesis).path()));
        QFile thesis(m_thesis);
        QVERIFY(thesis.open(QIODevice::WriteOnly) && thesis.write(kept) == kept.size());
        thesis.close();
        QVERIFY(thesis.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    // The team member made the crash folder first, with its settings a link to
    // the user's thesis, and put links at the names of the next minute's logs.
    void startInALinkedDataFolder() {
        QVERIFY(!teamFolder(QStringLiteral("data")).isEmpty());
        const QString shared = teamFolder(QStringLiteral("data/shared"));
        QVERIFY(!shared.isEmpty());
        const QString dataHome = m_home.filePath("data");
        QVERIFY(QDir().mkpath(dataHome + "/example.org/Audrel"));
        QVERIFY(QFile::link(shared, dataHome + "/example.org/Audrel/Audrel"));

        // The crash folder is the data folder's sibling.
        const QString theirCrashFolder = m_team.filePath("data/crashdb");
        QVERIFY(runAs(m_user, "mkdir -p \"$1/pending\" && ln -s \"$2\" \"$1/settings\"", {theirCrashFolder, m_thesis}));
        QVERIFY(runAs(m_user, "cd \"$1\" && victim=\"$2\" && shift 2 && for name; do ln -s \"$victim\" \"$name\"; done",
                      QStringList{shared, m_thesis} + nextLogNames()));

        // A handler that starts and ends: the crash report is the program's own.
        const QString handler = m_home.filePath("handler");
        QVERIFY(QDir().mkpath(handler));
        QFile script(handler + "/crashpad_handler");
        QVERIFY(script.open(QIODevice::WriteOnly) && script.write("#!/bin/sh\nexit 0\n") > 0);
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

        QProcess start;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", dataHome);
        environment.insert("TZ", "UTC");
        environment.insert("CRASHPAD_PATH", handler);
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_abort=0:detect_leaks=0"));
        start.setProcessEnvironment(environment);
        start.setProcessChannelMode(QProcess::ForwardedChannels);
        start.start(QCoreApplication::applicationFilePath(), {startMode});
        QVERIFY(start.waitForFinished(generous));
        QCOMPARE(start.exitStatus(), QProcess::CrashExit);

        // Nothing was written through their links, and nothing landed in their folder.
        QCOMPARE(readFile(m_thesis), kept);
        QVERIFY(QFileInfo(theirCrashFolder + "/settings").isSymLink());
        QCOMPARE(QDir(theirCrashFolder + "/pending").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        // Both logs are files of the user's own beside the links, holding the start.
        QStringList own;
        for (const QFileInfo& entry : QDir(shared).entryInfoList(QDir::Files | QDir::System | QDir::Hidden)) {
            if (entry.isSymLink())
                continue;
            QCOMPARE(entry.ownerId(), ::geteuid());
            own << entry.fileName();
            QVERIFY2(readFile(entry.filePath()).contains("started"), qPrintable(entry.fileName()));
            if (entry.fileName().startsWith("app_"))
                QVERIFY(readFile(entry.filePath()).contains("No crash reports: the database folder is not the user's own"));
        }
        QCOMPARE(own.size(), 2);
        QCOMPARE(own.filter(QRegularExpression("^app_.*\\.log$")).size(), 1);
        QCOMPARE(own.filter(QRegularExpression("^quillmark_.*\\.log$")).size(), 1);
    }

    // The settings' folder linked to the team's: a link the team member put at
    // the settings' name is replaced by the user's own empty settings.
    void settingsInALinkedFolder() {
        const QString shared = teamFolder(QStringLiteral("config"));
        QVERIFY(!shared.isEmpty());
        const QString configHome = m_home.filePath("config");
        QVERIFY(QDir().mkpath(configHome));
        QVERIFY(QFile::link(shared, configHome + "/example.org"));
        QVERIFY(runAs(m_user, "ln -s \"$1\" \"$2/Audrel.conf\"", {m_thesis, shared}));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));

        QVERIFY(Base::SettingsFile::secure());
        QSettings settings;
        settings.setValue("Crash/ServerUrl", "https://crash.example/");
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
        QCOMPARE(readFile(m_thesis), kept);
        QVERIFY(!QFileInfo(shared + "/Audrel.conf").isSymLink());
        QCOMPARE(QFileInfo(shared + "/Audrel.conf").ownerId(), ::geteuid());
        QVERIFY(readFile(shared + "/Audrel.conf").contains("crash.example"));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qmtest::nameTestApplication();
    if (app.arguments().size() == 2 && app.arguments().at(1) == QLatin1String(startMode))
        return startThenCrash();
    SharedDataFolderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "shared_data_folder_test.moc"
