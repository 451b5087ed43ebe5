// The program's own places (data, logs, crash reports, settings) where the
// user shares folders with a team: a place another member could change, by a
// link or by renaming a real folder into it, is not used, nothing in it is
// written or narrowed, and the program says so; what the user set up for
// themselves keeps working.

#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

#include <cstdio>
#include <cstdlib>

#include "base/crash_dump.h"
#include "base/file_system.h"
#include "base/log.h"
#include "base/settings_file.h"
#include "core/dt_log.h"
#include "core/logging.h"
#include "log_file.h"
#include "second_user.h"
#include "support/one_owner_view.h"
#include "support/settings_folder.h"

using Base::FileSystem;

namespace {

constexpr int generous = 60000;
const char* const startMode = "--start";
const char* const settingsMode = "--settings";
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

// What a start does with the settings, then a save: prints whether they are
// kept in their place and what was read; QM_DURING runs between the two.
int startThenSave() {
    const bool kept = Base::SettingsFile::secure();
    const QByteArray during = qgetenv("QM_DURING");
    if (!during.isEmpty() && std::system(during.constData()) != 0)
        return 2;
    QSettings settings;
    const QString read = settings.value("Terms/accepted").toString();
    settings.setValue("Crash/ServerUrl", "https://crash.example/");
    settings.sync();
    std::printf("kept=%d read=%s saved=%s\n", kept, qPrintable(read),
                qPrintable(QSettings().value("Crash/ServerUrl").toString()));
    return 0;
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

    // What a start shows on standard error, having crashed as it does.
    QString startAndCrash(const QString& dataHome, const QString& handler) {
        QProcess start;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", dataHome);
        environment.insert("TZ", "UTC");
        environment.insert("CRASHPAD_PATH", handler);
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_abort=0:detect_leaks=0"));
        start.setProcessEnvironment(environment);
        start.start(QCoreApplication::applicationFilePath(), {startMode});
        if (!start.waitForFinished(generous) || start.exitStatus() != QProcess::CrashExit)
            return QStringLiteral("no crash");
        return QString::fromLocal8Bit(start.readAllStandardError());
    }

    // A handler that starts and ends.
    QString handlerFolder() {
        const QString handler = m_home.filePath("handler");
        QFile script(handler + "/crashpad_handler");
        if (!QDir().mkpath(handler) || !script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\nexit 0\n") <= 0)
            return QString();
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return handler;
    }

    // The settings start of a child process with `environment` added: its line
    // "kept=… read=… saved=…".
    QString settingsStart(const QString& configHome, const QString& during = QString()) {
        QProcess start;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", configHome);
        environment.insert("XDG_RUNTIME_DIR", m_home.filePath("no runtime folder"));
        environment.insert("QM_DURING", during);
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        start.setProcessEnvironment(environment);
        start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start.start(QCoreApplication::applicationFilePath(), {settingsMode});
        if (!start.waitForFinished(generous) || start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0)
            return QStringLiteral("failed");
        return QString::fromLocal8Bit(start.readAllStandardOutput()).trimmed();
    }

    // The same start in a process of `user`'s, forked from this one: the
    // build tree need not be open to them.
    static QString settingsStartAs(const struct passwd& user, const QString& configHome) {
        int output[2];
        if (::pipe(output) != 0)
            return QStringLiteral("no pipe");
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
            qunsetenv("XDG_RUNTIME_DIR");
            const bool becameUser = ::setgroups(0, nullptr) == 0 && ::setgid(user.pw_gid) == 0 && ::setuid(user.pw_uid) == 0;
            const int status = becameUser ? startThenSave() : 3;
            std::fflush(stdout);
            ::_exit(status);
        }
        ::close(output[1]);
        QByteArray line;
        char buffer[256];
        for (ssize_t count; (count = ::read(output[0], buffer, sizeof buffer)) > 0;)
            line.append(buffer, int(count));
        ::close(output[0]);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return QStringLiteral("failed");
        return QString::fromLocal8Bit(line).trimmed();
    }

    QStringList entriesOf(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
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

    // The data folder linked into the team's folder, where the member made the
    // crash folder first (its settings a link to the user's thesis), put links
    // at the names of the next minute's logs, or renamed one of the user's team
    // folders to the crash folder's or the data folder's name: the program
    // keeps no log, history or crash reports there, writes and narrows
    // nothing, and says so.
    void startInALinkedDataFolder_data() {
        QTest::addColumn<QString>("swapped");  // the name `project` takes, or none
        QTest::newRow("their crash folder and links") << QString();
        QTest::newRow("the user's team folder at the crash folder's name") << "crashdb";
        QTest::newRow("the user's team folder at the data folder's name") << "shared";
    }

    void startInALinkedDataFolder() {
        QFETCH(QString, swapped);
        const QString data = QTest::currentDataTag();
        const QString team = teamFolder(QString::number(qHash(data)));
        QVERIFY(!team.isEmpty());
        const QString shared = teamFolder(team.mid(m_team.path().size() + 1) + "/shared");
        const QString project = teamFolder(team.mid(m_team.path().size() + 1) + "/project");
        QVERIFY(!shared.isEmpty() && !project.isEmpty());
        const QByteArray teamSettings = "project settings v3, shared with the team\n";
        QFile projectSettings(project + "/settings");
        QVERIFY(projectSettings.open(QIODevice::WriteOnly) && projectSettings.write(teamSettings) > 0);
        projectSettings.close();
        const QString dataHome = m_home.filePath(QString::number(qHash(data)) + "/data");
        QVERIFY(QDir().mkpath(dataHome + "/example.org/Audrel"));
        QVERIFY(QFile::link(shared, dataHome + "/example.org/Audrel/Audrel"));

        const QString theirCrashFolder = team + "/crashdb";
        if (swapped.isEmpty()) {
            QVERIFY(runAs(m_user, "mkdir -p \"$1/pending\" && ln -s \"$2\" \"$1/settings\"", {theirCrashFolder, m_thesis}));
            QVERIFY(runAs(m_user, "cd \"$1\" && victim=\"$2\" && shift 2 && for name; do ln -s \"$victim\" \"$name\"; done",
                          QStringList{shared, m_thesis} + nextLogNames()));
        } else {
            QVERIFY(runAs(m_user, "cd \"$1\" && { [ ! -e \"$2\" ] || mv \"$2\" \"$2.aside\"; } && mv project \"$2\"",
                          {team, swapped}));
        }
        const QString theProject = swapped.isEmpty() ? project : team + "/" + swapped;
        const QStringList before = entriesOf(theProject);

        const QString said = startAndCrash(dataHome, handlerFolder());
        QVERIFY2(said.contains(" is not used: another user could"), qPrintable(said));

        QCOMPARE(readFile(m_thesis), kept);
        if (swapped.isEmpty()) {
            QVERIFY(QFileInfo(theirCrashFolder + "/settings").isSymLink());
            QCOMPARE(entriesOf(theirCrashFolder + "/pending"), QStringList());
        }
        // The user's team folder: as the team left it.
        QCOMPARE(entriesOf(theProject), before);
        QCOMPARE(readFile(theProject + "/settings"), teamSettings);
        QCOMPARE(QFileInfo(theProject).permissions(), QFileInfo(team).permissions());
        QCOMPARE(::geteuid() == 0 ? QFileInfo(theProject).groupId() : 0u, QFileInfo(team).groupId());
        // No log of the user's in the shared folder: only what the member put there.
        if (swapped != "shared")
            for (const QFileInfo& entry : QDir(shared).entryInfoList(QDir::Files | QDir::System | QDir::Hidden))
                QVERIFY2(entry.isSymLink(), qPrintable(entry.fileName()));
    }

    // The settings where the user shares folders with a team, each set up as a
    // user would; the member may act before the start or while the program
    // runs (QM_DURING). Nothing of the user's is written through, emptied or
    // removed, and what the user set up for themselves is read.
    void settingsPlaces_data() {
        QTest::addColumn<QString>("setUp");     // as the user: $1 home, $2 team, $3 thesis
        QTest::addColumn<QString>("plant");     // as the member, before the start
        QTest::addColumn<QString>("during");    // as the member, while the program runs
        QTest::addColumn<QString>("expected");  // the child's line
        QTest::addColumn<QString>("keptLink");  // a link that must stay, relative to $2 (team)
        const QString team = "mkdir -p \"$2/dot\" && chgrp qm-second-user \"$2/dot\" && chmod 2775 \"$2/dot\" && ";
        QTest::newRow("their link planted while running, the settings folder linked into the team")
            << team + "ln -s \"$2/dot\" \"$1/config/example.org\"" << QString()
            << "ln -s \"$3\" \"$2/dot/Audrel.conf\"" << "kept=0 read= saved=https://crash.example/" << "dot/Audrel.conf";
        QTest::newRow("their folder at the settings folder's name, the configuration linked into the team")
            << team + "rmdir \"$1/config\" && ln -s \"$2/dot\" \"$1/config\""
            << "mkdir -m 0777 \"$2/dot/example.org\" && ln -s \"$3\" \"$2/dot/example.org/Audrel.conf\"" << QString()
            << "kept=0 read= saved=https://crash.example/" << "dot/example.org/Audrel.conf";
        QTest::newRow("the user's own link in a team's dotfiles folder")
            << team + "rmdir \"$1/config\" && ln -s \"$2/dot\" \"$1/config\" && mkdir \"$2/dot/example.org\" && "
                      "printf '[Terms]\\naccepted=true\\n' > \"$1/private.conf\" && chmod 600 \"$1/private.conf\" && "
                      "ln -s \"$1/private.conf\" \"$2/dot/example.org/Audrel.conf\""
            << QString() << QString() << "kept=0 read=true saved=https://crash.example/"
            << "dot/example.org/Audrel.conf";
        QTest::newRow("the user's own link in their own folder")
            << "mkdir \"$1/config/example.org\" && printf '[Terms]\\naccepted=true\\n' > \"$1/private.conf\" && "
               "ln -s \"$1/private.conf\" \"$1/config/example.org/Audrel.conf\""
            << QString() << QString() << "kept=1 read=true saved=https://crash.example/" << QString();
    }

    void settingsPlaces() {
        QFETCH(QString, setUp);
        QFETCH(QString, plant);
        QFETCH(QString, during);
        QFETCH(QString, expected);
        QFETCH(QString, keptLink);
        const QString home = m_home.filePath("settings-" + QString::number(qHash(QString(QTest::currentDataTag()))));
        const QString team = m_team.filePath("settings-" + QString::number(qHash(QString(QTest::currentDataTag()))));
        QVERIFY(QDir().mkpath(home + "/config") && QDir().mkpath(team));
        const QStringList places{home, team, m_thesis};
        QVERIFY(QProcess::execute("sh", QStringList{"-c", setUp, "sh"} + places) == 0);
        if (!plant.isEmpty())
            QVERIFY(runAs(m_user, plant, places));
        const QString duringCommand =
            during.isEmpty() ? QString()
                             : QStringLiteral("runuser -u %1 -- sh -c '%2' sh '%3' '%4' '%5'")
                                   .arg(m_user, QString(during).replace("'", "'\\''"), home, team, m_thesis);
        // A link there before the start points where it did; one planted meanwhile, to the thesis.
        const QFileInfo linkBefore(team + "/" + keptLink);
        const QString linkTarget = keptLink.isEmpty()       ? QString()
                                   : linkBefore.isSymLink() ? linkBefore.symLinkTarget()
                                                            : m_thesis;
        const QByteArray privateSettings = readFile(home + "/private.conf");

        QCOMPARE(settingsStart(home + "/config", duringCommand), expected);

        QCOMPARE(readFile(m_thesis), kept);
        if (!keptLink.isEmpty()) {
            QVERIFY(QFileInfo(team + "/" + keptLink).isSymLink());
            QCOMPARE(QFileInfo(team + "/" + keptLink).symLinkTarget(), linkTarget);
        }
        // What the user set up is read, written only where it is the program's own.
        if (expected.startsWith("kept=0"))
            QCOMPARE(readFile(home + "/private.conf"), privateSettings);
        else
            QVERIFY(readFile(home + "/private.conf").contains("crash.example"));
    }

    // One run through sudo left the settings file root's, in the user's own
    // folder: it is read as the user's, and the next save makes it theirs.
    void rootsSettingsFile() {
        QVERIFY(QProcess::execute("sh", {"-c", "id -u qm-first-user >/dev/null 2>&1 || useradd --system --user-group "
                                               "--no-create-home --shell /usr/sbin/nologin qm-first-user"}) == 0);
        QTemporaryDir home;
        const QString config = home.filePath("config");
        QVERIFY(QDir().mkpath(config + "/example.org"));
        QFile file(config + "/example.org/Audrel.conf");
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[Terms]\naccepted=true\n") > 0);
        file.close();
        QVERIFY(::chmod(QFile::encodeName(file.fileName()).constData(), 0644) == 0);
        QVERIFY(QProcess::execute("chown", {"qm-first-user:", home.path(), config, config + "/example.org"}) == 0);
        QVERIFY(::chmod(QFile::encodeName(home.path()).constData(), 0755) == 0);

        const struct passwd* user = ::getpwnam("qm-first-user");
        QVERIFY(user);
        QCOMPARE(settingsStartAs(*user, config), QString("kept=1 read=true saved=https://crash.example/"));
        QCOMPARE(QFileInfo(file.fileName()).ownerId(), user->pw_uid);
        const QByteArray contents = readFile(file.fileName());
        QVERIFY(contents.contains("accepted=true") && contents.contains("crash.example"));
    }

    // A file system that shows every file under one owner (a view of another
    // owner's, CIFS or NFS without id mapping): the data folder there is not
    // the program's own, and a start says so and writes nothing, in that
    // folder or at the root.
    void dataFolderOnAViewOfOneOwner() {
        QTemporaryDir source;
        QTemporaryDir view;
        qmtest::OneOwnerView oneOwner;
        const QString unmounted = oneOwner.mount(source.path(), view.path());
        if (!unmounted.isEmpty())
            QSKIP(qPrintable(unmounted));
        const QStringList rootBefore = QDir("/").entryList({"quillmark_*", "app_*"}, QDir::Files);
        const QString said = startAndCrash(view.path(), handlerFolder());
        QVERIFY2(said.contains(" is not used: another user could"), qPrintable(said));
        QCOMPARE(QDir("/").entryList({"quillmark_*", "app_*"}, QDir::Files), rootBefore);
        QCOMPARE(entriesOf(source.path()), QStringList());
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qmtest::nameTestApplication();
    if (app.arguments().size() == 2 && app.arguments().at(1) == QLatin1String(startMode))
        return startThenCrash();
    if (app.arguments().size() == 2 && app.arguments().at(1) == QLatin1String(settingsMode))
        return startThenSave();
    SharedDataFolderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "shared_data_folder_test.moc"
