/*
 * Tests Base::FileSystem's name filtering, unique and generated file names, path-length queries,
 * standard locations, and tree copy and removal against real files in temporary folders. Most
 * tests pair a _data table with a slot that fetches its columns and compares the result. Location
 * tests point XDG_DATA_HOME at a temporary folder for a single call and put the saved value back
 * right after, so the rest of the process keeps its own data folder. Tests that need another
 * account's group or files take it from secondUser and skip when none exists. One of them also
 * reads back the process log, which startLog starts once for the whole run.
 */
#include "base/file_system.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include "base/log.h"
#include "file_mode.h"
#include "log_file.h"
#include "second_user.h"

using Base::FileSystem;

namespace {

// Anchored at both ends, so the whole string must be one lowercase UUID in the 8-4-4-4-12
// grouping.
const QRegularExpression uuidPattern(
    QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));

// Parent folders are made first; a failing QVERIFY2 returns only from this helper and reports the
// path.
void writeFile(const QString& path, const QByteArray& contents = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(contents);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry under `root`, as relative paths, links marked with "->" and their
// target text.
QStringList tree(const QString& root) {
    QStringList entries;
    const QDir base(root);
    // Hidden lists dot files and System lists dangling links; without them the compared trees
    // would miss entries.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QString entry = base.relativeFilePath(path);
        // symLinkTarget gives the absolute path the link resolves to, not its stored text, so the
        // expected trees spell out absolute targets; linkText reads the raw text.
        if (info.isSymLink())
            entry += QStringLiteral(" -> ") + QFile::decodeName(QFile::encodeName(info.symLinkTarget()));
        else if (info.isDir())
            entry += QLatin1Char('/');
        entries << entry;
    }
    // Sorted so comparisons do not depend on the directory iteration order.
    entries.sort();
    return entries;
}

QString linkText(const QString& path) {
    char buffer[4096];
    // readlink does not end the text with a NUL, so only `length` bytes are used; on error a null
    // QString comes back.
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(buffer, static_cast<int>(length)));
}

}  // namespace

class FileSystemTest : public QObject {
    Q_OBJECT

private:
    // Kept for the whole run so the log's folder exists until cleanupTestCase shuts the log down.
    QTemporaryDir m_logHome;

    // The process log in a data folder of the test's own, started once.
    bool startLog() {
        // The log is process-wide; once started, later calls leave the environment alone.
        if (Base::Log::instance())
            return true;
        // XDG_DATA_HOME is restored right after initialize, so only the log is placed in
        // m_logHome.
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        if (!basetest::useOwnDataFolder(m_logHome))
            return false;
        Base::Log::initialize({});
        qputenv("XDG_DATA_HOME", saved);
        return Base::Log::instance() != nullptr;
    }

private slots:
    void initTestCase() {
        // These names become the organization and application parts of the location paths checked
        // below.
        QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
        QCoreApplication::setApplicationName(QStringLiteral("Audrel"));
    }

    void cleanupTestCase() { Base::Log::shutdown(); }

    void filterInvalidSymbols_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The rows show the rules: ':' and '?' are dropped, every run of the other listed
        // characters becomes one blank, and the result is trimmed, so a name of only such
        // characters becomes empty.
        QTest::newRow("colon and question mark removed") << "a:b?c" << "abc";
        QTest::newRow("one blank per run") << "a/b\\c" << "a b c";
        QTest::newRow("run of mixed separators") << "a*|\"<>\n\t\r\\b" << "a b";
        QTest::newRow("trimmed") << "  a<>b  " << "a b";
        QTest::newRow("only removed characters") << ":?::" << "";
        QTest::newRow("only separators") << "<>" << "";
        QTest::newRow("ordinary name") << "Song - Live (2019).mp3" << "Song - Live (2019).mp3";
        QTest::newRow("unicode kept") << "Grüße 日本" << "Grüße 日本";
    }

    void filterInvalidSymbols() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Every row must give the same result with the second argument set and from
        // validateDirBaseName.
        QCOMPARE(FileSystem::filterInvalidSymbols(name), expected);
        QCOMPARE(FileSystem::filterInvalidSymbols(name, true), expected);
        QCOMPARE(FileSystem::validateDirBaseName(name), expected);
    }

    void uniqueFilePath_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        // A pattern for the file name chosen, "%1" standing for a UUID.
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList() << QStringList() << "song" << ".mp3" << "song.mp3";
        // The counter starts at 2, so the first free alternative to "song.mp3" is "song (2).mp3".
        QTest::newRow("taken") << QStringList{"song.mp3"} << QStringList() << "song" << ".mp3" << "song (2).mp3";
        // A folder takes the name just as a file does.
        QTest::newRow("taken by a folder") << QStringList() << QStringList{"song.mp3"} << "song" << ".mp3"
                                           << "song (2).mp3";
        QTest::newRow("next free number") << QStringList{"song.mp3", "song (2).mp3", "song (3).mp3"} << QStringList()
                                          << "song" << ".mp3" << "song (4).mp3";
        // The name is filtered with the same rules as filterInvalidSymbols before use.
        QTest::newRow("filtered name") << QStringList() << QStringList() << "a:b/c" << ".m4a" << "ab c.m4a";
        // When the filtered name is empty, a UUID takes its place.
        QTest::newRow("no name, no extension") << QStringList() << QStringList() << "" << "" << "%1";
        QTest::newRow("no name") << QStringList() << QStringList() << "" << ".ogg" << "%1.ogg";
        // Not the hidden file ".mp3".
        QTest::newRow("name of removed characters") << QStringList() << QStringList() << "::??" << ".mp3" << "%1.mp3";
        QTest::newRow("name of separators") << QStringList() << QStringList() << " <> " << ".mp3" << "%1.mp3";
        // Long names shrink to the file system's 255 bytes, keeping the counter
        // and the suffix, and are cut between UTF-8 characters.
        const QString a300(300, 'a');
        // 251 'a's plus ".mp3" is exactly 255 bytes.
        QTest::newRow("long") << QStringList() << QStringList() << a300 << ".mp3" << QString(251, 'a') + ".mp3";
        // With the counter the text is 247 + 4 (" (2)") + 4 (".mp3") = 255 bytes, so four more
        // letters go.
        QTest::newRow("long, taken") << QStringList{QString(251, 'a') + ".mp3"} << QStringList() << a300 << ".mp3"
                                     << QString(247, 'a') + " (2).mp3";
        // 'ü' is two bytes in UTF-8: 125 × 2 + 4 = 254 bytes, while 126 would give 256, so the cut
        // lands between characters.
        QTest::newRow("long, two-byte characters") << QStringList() << QStringList() << QString(200, QChar(0xfc))
                                                   << ".mp3" << QString(125, QChar(0xfc)) + ".mp3";
        const QString face = QStringLiteral("\U0001F600");
        // The face is four UTF-8 bytes: 62 × 4 + 4 = 252, and 63 would give 256.
        QTest::newRow("long, four-byte characters")
            << QStringList() << QStringList() << face.repeated(100) << ".mp3" << face.repeated(62) + ".mp3";
        // 250 'a's, the blank and ".mp3" make 255 bytes, so the "b" goes and the trailing blank is
        // then dropped as well.
        QTest::newRow("cut before a blank") << QStringList() << QStringList() << QString(250, 'a') + " b" << ".mp3"
                                            << QString(250, 'a') + ".mp3";
    }

    void uniqueFilePath() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QString, name);
        QFETCH(QString, ext);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString& file : files)
            writeFile(dir.filePath(file));
        for (const QString& folder : folders)
            QVERIFY(QDir(dir.path()).mkpath(folder));

        const QString path = FileSystem::generateUniqueFilePath(dir.path(), name, ext);
        // The path lies directly in the folder asked for, given as an absolute path.
        QCOMPARE(QFileInfo(path).path(), QDir(dir.path()).absolutePath());
        // Whatever name is chosen, nothing exists there yet.
        QVERIFY(!QFileInfo::exists(path));
        const QString fileName = QFileInfo(path).fileName();
        if (expected.contains(QLatin1String("%1"))) {
            // The extension is cut off to isolate the UUID, which is checked and then put into the
            // expected pattern.
            const QString uuid = fileName.left(fileName.size() - ext.size());
            QVERIFY2(uuidPattern.match(uuid).hasMatch(), qPrintable(fileName));
            QCOMPARE(fileName, expected.arg(uuid));
        } else {
            QCOMPARE(fileName, expected);
        }
    }

    void uniqueFilePathTreatsDanglingLinkAsTaken() {
        QTemporaryDir dir;
        // The link points nowhere, so a check that follows links would see no file here; the name
        // still counts as taken.
        QVERIFY(QFile::link(dir.filePath("missing-target"), dir.filePath("song.mp3")));
        QCOMPARE(FileSystem::generateUniqueFilePath(dir.path(), "song", ".mp3"), dir.filePath("song (2).mp3"));
    }

    void uniqueFilePathWhenAllAreTaken() {
        QTemporaryDir dir;
        writeFile(dir.filePath("a.txt"));
        // Fills every counter from 2 to 9999, so no candidate is free and an empty string comes
        // back; freeing the last one makes it the answer.
        for (int n = 2; n <= 9999; ++n)
            writeFile(dir.filePath(QStringLiteral("a (%1).txt").arg(n)));
        QCOMPARE(FileSystem::generateUniqueFilePath(dir.path(), "a", ".txt"), QString());
        QVERIFY(QFile::remove(dir.filePath("a (9999).txt")));
        QCOMPARE(FileSystem::generateUniqueFilePath(dir.path(), "a", ".txt"), dir.filePath("a (9999).txt"));
    }

    void generatedNames() {
        // With a suffix the name is a UUID followed by it; without one, two calls still give
        // different names.
        const QString name = FileSystem::generateFileName(".mp3");
        QVERIFY(name.endsWith(".mp3"));
        QVERIFY(uuidPattern.match(name.chopped(4)).hasMatch());
        QVERIFY(FileSystem::generateFileName() != FileSystem::generateFileName());

        // The name is filtered as above; no folder is looked at here.
        QCOMPARE(FileSystem::generateFilePath("/music", "a:b|c", ".mp3"), QStringLiteral("/music/ab c.mp3"));

        // Only the last suffix is replaced: "movie.tar.gz" becomes "movie.tar.", a UUID and
        // ".part".
        const QString part = FileSystem::generatePartFilePath("/data/movie.tar.gz");
        QVERIFY2(QRegularExpression("^/data/movie\\.tar\\.[0-9a-f-]{36}\\.part$").match(part).hasMatch(),
                 qPrintable(part));
        // Two calls for the same path differ, so part files never share a name.
        QVERIFY(FileSystem::generatePartFilePath("/data/a.b") != FileSystem::generatePartFilePath("/data/a.b"));
    }

    void changeFilePathExt_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("expected");
        QTest::newRow("replaced") << "/music/song.wav" << ".mp3" << "/music/song.mp3";
        // Only the text after the last dot is replaced; an empty extension drops the dot as well.
        QTest::newRow("last dot only") << "/music/movie.tar.gz" << ".zip" << "/music/movie.tar.zip";
        QTest::newRow("dropped") << "/music/song.wav" << "" << "/music/song";
        QTest::newRow("no suffix") << "/music/song" << ".mp3" << "/music/song.mp3";
    }

    void changeFilePathExt() {
        QFETCH(QString, path);
        QFETCH(QString, ext);
        QFETCH(QString, expected);
        QCOMPARE(FileSystem::changeFilePathExt(path, ext), expected);
    }

    void cropBaseName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("extra");
        QTest::addColumn<QString>("expected");
        // "abcdef" with 2 loses three letters and gains '~', so it ends up two characters shorter:
        // 6 − 2 = 4.
        QTest::newRow("cropped") << "abcdef" << 2 << "abc~";
        QTest::newRow("too short") << "abc" << 2 << "abc";
        // Zero and negative counts leave the name as it is.
        QTest::newRow("zero") << "abcdef" << 0 << "abcdef";
        QTest::newRow("negative") << "abcdef" << -3 << "abcdef";
    }

    void cropBaseName() {
        QFETCH(QString, name);
        QFETCH(int, extra);
        QFETCH(QString, expected);
        QCOMPARE(FileSystem::cropBaseName(name, extra), expected);
    }

    void noLengthLimits() {
        // In this build no length limit exists: nothing is counted as extra, every maximum is the
        // largest int, and validatePath keeps even ':'.
        QVERIFY(!FileSystem::isLengthLimitExists());
        QCOMPARE(FileSystem::countExtraSymbols("/a/b", {"c", "d"}), 0);
        QCOMPARE(FileSystem::maxPathLength(), 2147483647);
        QCOMPARE(FileSystem::maxSelectablePathLength(), 2147483647);
        QCOMPARE(FileSystem::recommendedMaxPathLength(), 2147483647);
        QCOMPARE(FileSystem::validatePath("a:b"), QStringLiteral("a:b"));
    }

    void standardLocations() {
        const QString home = QDir::homePath();
        // With these flags the application name is appended and no folder is made.
        const QString music = FileSystem::location(QStandardPaths::MusicLocation, true, false);
        QCOMPARE(music, QDir(QStandardPaths::writableLocation(QStandardPaths::MusicLocation)).filePath("Audrel"));
        QVERIFY(!QFileInfo::exists(music));
        // With the defaults the first standard location comes back without the application name.
        QCOMPARE(FileSystem::location(QStandardPaths::MusicLocation),
                 QStandardPaths::standardLocations(QStandardPaths::MusicLocation).value(0));
        QVERIFY(!FileSystem::location(QStandardPaths::MusicLocation).endsWith("Audrel"));

        // The tests' private data folder; the application name comes twice.
        const QString data = FileSystem::location(QStandardPaths::AppDataLocation, true, true);
        // The environment's XDG_DATA_HOME must lie under the home folder for the last check to
        // hold.
        QCOMPARE(data, qEnvironmentVariable("XDG_DATA_HOME") + "/example.org/Audrel/Audrel");
        QVERIFY(QFileInfo(data).isDir());
        QVERIFY(data.startsWith(home));
    }

    // The program's own data folders (its logs, history and crash reports)
    // are made the user's alone; a folder found there keeps its modes, and is
    // used only when no other user may write it.
    void ownFolders_data() {
        QTest::addColumn<int>("found");  // the modes of the folders found, 0 for none
        QTest::addColumn<bool>("used");
        QTest::newRow("made") << 0 << true;
        QTest::newRow("found readable by all") << 0755 << true;
        QTest::newRow("found writable by all") << 0777 << false;
    }

    void ownFolders() {
        QFETCH(int, found);
        QFETCH(bool, used);
        QTemporaryDir dir;
        // `own` is the organization/application folder; the data folder is the "Audrel" inside it.
        const QString own = dir.filePath("example.org/Audrel");
        if (found) {
            QVERIFY(QDir().mkpath(own + "/Audrel"));
            // The modes are set with chmod after mkpath, so the umask does not change what the row
            // asks for.
            for (const QString& folder : {own, own + "/Audrel"})
                QVERIFY(::chmod(QFile::encodeName(folder).constData(), found) == 0);
        }
        // In Qt's flags 0x7755 is mode 0755; the last check shows this parent was not narrowed.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755)));
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        const QString data = FileSystem::location(QStandardPaths::AppDataLocation, true, true);
        qputenv("XDG_DATA_HOME", saved);
        // A found folder that others may write is refused with an empty string; made or 0755
        // folders are used.
        QCOMPARE(data, used ? own + "/Audrel" : QString());
        // Folders the call made get 0700; found ones keep the mode they had.
        QCOMPARE(basetest::modeOf(own), found ? found : 0700);
        QCOMPARE(basetest::modeOf(own + "/Audrel"), found ? found : 0700);
        QCOMPARE(basetest::modeOf(dir.path()), 0755);
    }

    // A link the user put in place of one of those folders is followed where
    // it leads, and judged there: a team folder that the team's group may
    // write is not the program's own; it is left as it is and told once in
    // the log, however often the folder is asked for.
    void linkedOwnFolder_data() {
        QTest::addColumn<QString>("linked");
        QTest::addColumn<bool>("team");
        QTest::newRow("data folder to a team folder") << "example.org/Audrel/Audrel" << true;
        QTest::newRow("application folder to a team folder") << "example.org/Audrel" << true;
        QTest::newRow("data folder to the user's own folder") << "example.org/Audrel/Audrel" << false;
    }

    void linkedOwnFolder() {
        QFETCH(QString, linked);
        QFETCH(bool, team);
        const QString user = basetest::secondUser();
        if (user.isEmpty())
            QSKIP("A second local user is made only when the test runs as root.");
        // The second user's primary group serves as the team's group.
        const struct passwd* member = ::getpwnam(qPrintable(user));
        QVERIFY(member);
        // The log is needed to read back the note about the refused folder.
        QVERIFY(startLog());

        QTemporaryDir target;
        const QByteArray targetName = QFile::encodeName(target.path());
        // 02775 lets the group write and, through the set-group-ID bit, hands its group to new
        // entries; 0755 lets only the owner write.
        const int mode = team ? 02775 : 0755;
        // The target's group is the team's for team rows and the test's own group otherwise.
        QVERIFY(::chown(targetName.constData(), ::geteuid(), team ? member->pw_gid : ::getegid()) == 0);
        QVERIFY(::chmod(targetName.constData(), mode) == 0);
        QTemporaryDir home;
        const QString link = home.filePath(linked);
        QVERIFY(QDir().mkpath(QFileInfo(link).path()));
        // Per row the link stands in for the data folder or the application folder.
        QVERIFY(QFile::link(target.path(), link));

        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        QStringList found;
        // Three calls, so a note repeated per call would show in the count below.
        for (int call = 0; call < 3; ++call)
            found << FileSystem::location(QStandardPaths::AppDataLocation, true, true);
        qputenv("XDG_DATA_HOME", saved);

        // For the user's own target the link's path under `home` is returned, not the resolved
        // target.
        const QString data = team ? QString() : home.filePath("example.org/Audrel/Audrel");
        QCOMPARE(found, QStringList({data, data, data}));
        // The target keeps its mode, the link is not replaced, and nothing is made inside the
        // target.
        QCOMPARE(basetest::modeOf(target.path()), mode);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

        const QString marker = QStringLiteral("linked folder checked: ") + link;
        // Waiting until this later line is in the file lets the notes of the earlier calls be
        // counted.
        Base::Log::error(marker);
        QStringList notes;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QStringList lines = basetest::logFileLines(Base::Log::logFile());
                notes.clear();
                for (const QString& line : lines)
                    if (line.contains(home.path()) && line.contains("is not used") && !line.endsWith(marker))
                        notes << line;
                return lines.filter(marker).size() == 1;
            },
            60000));
        // One note for a team folder despite three calls; none when the folder is used.
        QCOMPARE(notes.size(), team ? 1 : 0);
    }

    // In a team's folder another member may get there first: their folder at
    // the data folder's name, or their link, is not the program's own, and
    // nothing of theirs is narrowed or followed.
    void othersFolderOrLinkIsNotOwn_data() {
        QTest::addColumn<QString>("planted");
        // The scripts run as the second user with $1 the data folder's path and $2 the other
        // folder.
        QTest::newRow("their folder") << "mkdir \"$1\"";
        QTest::newRow("their link") << "ln -s \"$2\" \"$1\"";
    }

    void othersFolderOrLinkIsNotOwn() {
        QFETCH(QString, planted);
        const QString user = basetest::secondUser();
        if (user.isEmpty())
            QSKIP("A second local user is made only when the test runs as root.");
        const struct passwd* member = ::getpwnam(qPrintable(user));
        QVERIFY(member);
        QTemporaryDir home;
        QTemporaryDir team;
        QTemporaryDir elsewhere;
        const QByteArray teamName = QFile::encodeName(team.path());
        // The member's group and 02775 let the second user create entries in the team folder.
        QVERIFY(::chown(teamName.constData(), ::geteuid(), member->pw_gid) == 0);
        QVERIFY(::chmod(teamName.constData(), 02775) == 0);
        QVERIFY(QDir().mkpath(home.filePath("example.org")));
        // Linking the application folder into the team folder puts the data folder at team/Audrel.
        QVERIFY(QFile::link(team.path(), home.filePath("example.org/Audrel")));
        const QString data = team.filePath("Audrel");
        // "sh" fills $0, so `data` and `elsewhere` become $1 and $2; the script must exit with 0.
        QCOMPARE(QProcess::execute("runuser", {"-u", user, "--", "sh", "-c", planted, "sh", data, elsewhere.path()}), 0);
        // Recorded to prove the call leaves the planted entry's mode alone.
        const int mode = basetest::modeOf(data);

        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        const QString found = FileSystem::location(QStandardPaths::AppDataLocation, true, true);
        qputenv("XDG_DATA_HOME", saved);
        QCOMPARE(found, QString());
        QCOMPARE(basetest::modeOf(data), mode);
        // The folder the planted link points to keeps its mode, so the link was not followed to
        // change it.
        QCOMPARE(basetest::modeOf(elsewhere.path()), 0700);
    }

    void locationThatCannotBeMade() {
        QTemporaryDir dir;
        writeFile(dir.filePath("file"));
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        // XDG_DATA_HOME names a regular file, so no folder can be made below it and an empty
        // string comes back.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("file")));
        const QString data = FileSystem::location(QStandardPaths::GenericDataLocation, true, true);
        qputenv("XDG_DATA_HOME", saved);
        QCOMPARE(data, QString());
    }

    void resourcesLocation() {
        const QDir bin(QCoreApplication::applicationDirPath());
        // The build tree lays out the bundle's Resources beside bin; without
        // it the location would stay at bin.
        QVERIFY(bin.exists("../Resources"));
        QCOMPARE(FileSystem::location(FileSystem::ResourcesLocation),
                 QDir(bin.filePath("../Resources")).absolutePath());
        QCOMPARE(FileSystem::location(FileSystem::Location(1)), QString());
    }

    void copyTree() {
        QTemporaryDir dir;
        const QString source = dir.filePath("source");
        writeFile(source + "/a.txt", "a");
        writeFile(source + "/.hidden", "h");
        writeFile(source + "/sub/b.txt", "b");
        writeFile(source + "/sub/deeper/c.txt", "c");
        // The links cover a relative link, an absolute link within the tree, a link up to the
        // parent, and a link across to another folder.
        QVERIFY(QFile::link("a.txt", source + "/relative-link"));
        QVERIFY(QFile::link(source + "/sub", source + "/absolute-link-to-sibling"));
        QVERIFY(QFile::link("../a.txt", source + "/sub/link-to-parent"));
        QVERIFY(QFile::link("../../sub/b.txt", source + "/sub/deeper/link-to-other-folder"));

        // Both content and a hidden file must reach the copy.
        QVERIFY(FileSystem::copy(source, dir.filePath("copy")));
        QCOMPARE(readFile(dir.filePath("copy/sub/deeper/c.txt")), QByteArray("c"));
        QCOMPARE(readFile(dir.filePath("copy/.hidden")), QByteArray("h"));
        // Links stay links, and a link to a sibling points at the copy's sibling.
        QVERIFY(QFileInfo(dir.filePath("copy/relative-link")).isSymLink());
        QCOMPARE(linkText(dir.filePath("copy/relative-link")), QStringLiteral("a.txt"));
        // An absolute link inside the tree becomes the relative "sub" in the copy.
        QCOMPARE(linkText(dir.filePath("copy/absolute-link-to-sibling")), QStringLiteral("sub"));
        // Links into another folder of the tree stay relative: the source may go.
        QCOMPARE(linkText(dir.filePath("copy/sub/link-to-parent")), QStringLiteral("../a.txt"));
        QCOMPARE(linkText(dir.filePath("copy/sub/deeper/link-to-other-folder")), QStringLiteral("../../sub/b.txt"));
        QCOMPARE(readFile(dir.filePath("copy/sub/deeper/link-to-other-folder")), QByteArray("b"));
        // The copy has as many entries as the source.
        QCOMPARE(tree(dir.filePath("copy")).size(), tree(source).size());

        // With both flags false only top-level files and file links are copied; the subfolder and
        // the link to it are left out.
        QVERIFY(FileSystem::copy(source, dir.filePath("flat"), false, false));
        QCOMPARE(tree(dir.filePath("flat")),
                 (QStringList{".hidden", "a.txt", "relative-link -> " + dir.filePath("flat/a.txt")}));
    }

    void copyOverwrite() {
        QTemporaryDir dir;
        writeFile(dir.filePath("new.txt"), "new");
        writeFile(dir.filePath("old.txt"), "old");
        // Without the third argument an existing target is kept and the copy fails.
        QVERIFY(!FileSystem::copy(dir.filePath("new.txt"), dir.filePath("old.txt")));
        QCOMPARE(readFile(dir.filePath("old.txt")), QByteArray("old"));

        // The target is made read-only; with the third argument set it is replaced anyway.
        QFile::setPermissions(dir.filePath("old.txt"), QFileDevice::ReadOwner);
        QVERIFY(FileSystem::copy(dir.filePath("new.txt"), dir.filePath("old.txt"), true));
        QCOMPARE(readFile(dir.filePath("old.txt")), QByteArray("new"));

        // A missing source fails and leaves nothing at the target.
        QVERIFY(!FileSystem::copy(dir.filePath("missing"), dir.filePath("x")));
        QVERIFY(!QFileInfo::exists(dir.filePath("x")));
    }

    void removeTree() {
        QTemporaryDir dir;
        const QString root = dir.filePath("root");
        writeFile(root + "/a.txt");
        writeFile(root + "/.hidden");
        writeFile(root + "/sub/b.txt");
        writeFile(dir.filePath("outside/keep.txt"));
        QVERIFY(QFile::link(dir.filePath("outside"), root + "/link-to-outside"));

        // Not recursive: the files go, then the folder fails. A link to a
        // folder is listed as a folder, so it stays too.
        QVERIFY(!FileSystem::remove(root, false, false));
        // Only the subfolder, its file and the link to a folder remain.
        QCOMPARE(tree(root), (QStringList{"link-to-outside -> " + dir.filePath("outside"), "sub/", "sub/b.txt"}));

        writeFile(root + "/c.txt");
        // With only the second argument set the contents go but `root` stays as an empty folder.
        QVERIFY(FileSystem::remove(root, true));
        QVERIFY(QFileInfo(root).isDir());
        QCOMPARE(tree(root), QStringList());

        writeFile(root + "/sub/d.txt");
        QVERIFY(QFile::link(dir.filePath("outside"), root + "/link-to-outside"));
        QVERIFY(QFile::link(dir.filePath("outside/keep.txt"), root + "/sub/link-to-file"));
        // With the defaults the folder itself goes, along with the links inside it.
        QVERIFY(FileSystem::remove(root));
        QVERIFY(!QFileInfo::exists(root));
        // Links are never followed.
        QVERIFY(QFileInfo::exists(dir.filePath("outside/keep.txt")));

        // Removing a path that does not exist fails.
        QVERIFY(!FileSystem::remove(root));
        writeFile(dir.filePath("file"));
        QVERIFY(FileSystem::remove(dir.filePath("file")));
        QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling")));
        // A dangling link is removed as a link, even though its target is missing.
        QVERIFY(FileSystem::remove(dir.filePath("dangling")));
        QVERIFY(!QFileInfo(dir.filePath("dangling")).isSymLink());
    }
};

QTEST_GUILESS_MAIN(FileSystemTest)
#include "file_system_test.moc"
