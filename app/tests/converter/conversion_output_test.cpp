// The output file a conversion reserves: made new, removed when the job does
// not finish or its item goes, and never anything else that another user has
// put under its name since, in folders others may write to as in private ones,
// a restored row's included. Its folder is reached as the system reaches it;
// the file is known by its identity.

#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "base/log.h"
#include "base/log_file.h"
#include "base/second_user.h"
#include "converter/viewmodel/detail/conversion_output.h"
#include "preview_fixtures.h"
#include "support/patience.h"

using ViewModel::detail::ConversionOutput;

// Named: the test files of a program are compiled together.
namespace outputtest {

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool logMentions(const QString& text) {
    const QStringList lines = basetest::logFileLines(Base::Log::logFile());
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); });
}

// Ends `output` the way `end` names: a job that failed or finished, an item
// that went away, the user's Delete, of the row or of the row restored from
// the history at the next start.
void endOutput(ConversionOutput& output, const QString& end) {
    if (end == QLatin1String("failed")) {
        output.jobEnded(false);
    } else if (end == QLatin1String("finished")) {
        output.jobEnded(true);
    } else if (end == QLatin1String("abandoned")) {
        output.abandon();
        output.jobEnded(false);
    } else if (end == QLatin1String("abandoned as it finished")) {
        output.jobEnded(true);
        output.abandon();
    } else if (end == QLatin1String("deleted while converting")) {
        output.remove();
        output.abandon();
        output.jobEnded(false);
    } else if (end == QLatin1String("restored, deleted")) {
        output.jobEnded(true);
        const QString identity = QString::fromStdString(output.identity());
        qmtest::restoredItem(output.path(), QStringLiteral("out"), {}, identity)->removeOutputFile();
    } else if (end == QLatin1String("an old row restored, deleted")) {
        // Written by a version that kept no identity.
        output.jobEnded(true);
        qmtest::restoredItem(output.path(), QStringLiteral("out"), {})->removeOutputFile();
    } else {
        output.jobEnded(true);
        output.remove();
    }
}

// How a folder lets users other than this one rename the names in it.
enum class Sharing {
    Private,
    Sticky,
    // Group-writable, its group root's, which nobody else is in.
    RootsGroupWrites,
    OthersWrite,
    // These need the second user.
    SecondUsersGroupWrites,
    SecondUsersStickyFolder,
    SecondUserInAccessList
};

// An access list giving `user` all rights besides the owner's, as setfacl
// writes it: its mask becomes the folder's group bits.
bool allowInAccessList(const QByteArray& path, uid_t user) {
    struct Entry {
        quint16 tag;
        quint16 permissions;
        quint32 id;
    };
    const quint32 none = ~quint32(0);
    const quint32 version = 2;
    const Entry entries[] = {{0x01, 7, none}, {0x02, 7, user}, {0x04, 5, none}, {0x10, 7, none}, {0x20, 5, none}};
    QByteArray list(reinterpret_cast<const char*>(&version), sizeof version);
    list.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return ::setxattr(path.constData(), "system.posix_acl_access", list.constData(), list.size(), 0) == 0;
}

bool share(const QString& folder, Sharing sharing, const QString& user) {
    const QByteArray path = QFile::encodeName(folder);
    const passwd* account = user.isEmpty() ? nullptr : ::getpwnam(user.toLocal8Bit().constData());
    switch (sharing) {
    case Sharing::Private:
        return ::chmod(path.constData(), 0700) == 0;
    case Sharing::Sticky:
        return ::chmod(path.constData(), 01777) == 0;
    case Sharing::RootsGroupWrites:
        return ::chown(path.constData(), ::geteuid(), 0) == 0 && ::chmod(path.constData(), 0770) == 0;
    case Sharing::OthersWrite:
        return ::chmod(path.constData(), 0777) == 0;
    case Sharing::SecondUsersGroupWrites:
        return account && ::chown(path.constData(), ::geteuid(), account->pw_gid) == 0 &&
               ::chmod(path.constData(), 0770) == 0;
    case Sharing::SecondUsersStickyFolder:
        return account && ::chown(path.constData(), account->pw_uid, ::getegid()) == 0 &&
               ::chmod(path.constData(), 01777) == 0;
    case Sharing::SecondUserInAccessList:
        return account && ::chmod(path.constData(), 0750) == 0 && allowInAccessList(path, account->pw_uid);
    }
    return false;
}

// A team folder, group-writable for the group of `user` as a team shares one
// (2775; only this user's when `user` is empty), holding the user's output
// folder "out" and a private folder of the user's (0700) side by side.
struct TeamFolders {
    QTemporaryDir root;
    QString user;
    QString privateFolder;
    QString outputFolder;

    bool make(const QString& member) {
        user = member;
        const QString team = root.filePath(QStringLiteral("team"));
        privateFolder = team + QStringLiteral("/private");
        outputFolder = team + QStringLiteral("/out");
        const passwd* account = user.isEmpty() ? nullptr : ::getpwnam(user.toLocal8Bit().constData());
        const QByteArray teamPath = QFile::encodeName(team);
        return (user.isEmpty() || account) && ::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0 &&
               QDir().mkpath(privateFolder) && ::chmod(QFile::encodeName(privateFolder).constData(), 0700) == 0 &&
               QDir().mkpath(outputFolder) &&
               (account ? ::chown(teamPath.constData(), ::geteuid(), account->pw_gid) == 0 &&
                              ::chmod(teamPath.constData(), 02775) == 0
                        : ::chmod(teamPath.constData(), 0755) == 0);
    }
};

// Moves `folder` aside and puts in its place `other`, renamed there when
// `how` is "folder", a link to it when "link", as `user` (this user when
// empty); true when it is there.
bool replaceFolder(const QString& folder, const QString& how, const QString& other, const QString& user) {
    const QString script = how == QLatin1String("link") ? R"(mv -- "$1" "$1.old" && ln -s -- "$2" "$1")"
                                                        : R"(mv -- "$1" "$1.old" && mv -- "$2" "$1")";
    const QStringList command{"sh", "-c", script, "sh", folder, other};
    if (user.isEmpty())
        return QProcess::execute(command.first(), command.mid(1)) == 0;
    return QProcess::execute(QStringLiteral("runuser"), QStringList{"-u", user, "--"} + command) == 0;
}

}  // namespace outputtest

Q_DECLARE_METATYPE(outputtest::Sharing)

using outputtest::Sharing;

class ConversionOutputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(basetest::useOwnDataFolder(m_dataHome));
        Base::Log::initialize({});
    }

    void madeNew() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out.mp3"));
        const std::shared_ptr<ConversionOutput> output = ConversionOutput::reserve(path);
        QVERIFY(output);
        QVERIFY(QFileInfo(path).isFile());
        QVERIFY(!output->identity().empty());
        // A name taken already, by a file or a link, is not reserved again.
        QVERIFY(!ConversionOutput::reserve(path));
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("nowhere")), folder.filePath(QStringLiteral("link.mp3"))));
        bool folderReached = false;
        QVERIFY(!ConversionOutput::reserve(folder.filePath(QStringLiteral("link.mp3")), &folderReached));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("nowhere"))));
        // The item tells a folder it cannot reach from a file it cannot make.
        QVERIFY(folderReached);
        QVERIFY(!ConversionOutput::reserve(folder.filePath(QStringLiteral("gone/out.mp3")), &folderReached));
        QVERIFY(!folderReached);
    }

    // A job that did not finish, an item that went, the user's Delete: the
    // output goes, whoever else may write to its folder. A second user who
    // renamed one of this user's files onto the name finds that file whole.
    void endOfTheOutput_data() {
        QTest::addColumn<Sharing>("sharing");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QByteArray>("left");
        const QByteArray gone = "(gone)";
        const QByteArray sound = "sound";
        const struct {
            const char* name;
            Sharing sharing;
        } folders[] = {{"private", Sharing::Private}, {"shared", Sharing::OthersWrite}};
        for (const auto& folder : folders) {
            const QString name = QString::fromLatin1(folder.name);
            // Known by its name only, it goes only where nobody else could have put another file there.
            QTest::newRow(qPrintable(name + ", an old row restored, deleted"))
                << folder.sharing << false << "an old row restored, deleted"
                << (folder.sharing == Sharing::Private ? gone : sound);
            QTest::newRow(qPrintable(name + ", failed")) << folder.sharing << false << "failed" << gone;
            QTest::newRow(qPrintable(name + ", finished")) << folder.sharing << false << "finished" << sound;
            QTest::newRow(qPrintable(name + ", abandoned")) << folder.sharing << false << "abandoned" << gone;
            QTest::newRow(qPrintable(name + ", abandoned as it finished"))
                << folder.sharing << false << "abandoned as it finished" << gone;
            QTest::newRow(qPrintable(name + ", deleted")) << folder.sharing << false << "deleted" << gone;
            QTest::newRow(qPrintable(name + ", deleted while converting"))
                << folder.sharing << false << "deleted while converting" << gone;
            QTest::newRow(qPrintable(name + ", restored, deleted"))
                << folder.sharing << false << "restored, deleted" << gone;
        }
        QTest::newRow("sticky, failed") << Sharing::Sticky << false << "failed" << gone;
        QTest::newRow("root's group, failed") << Sharing::RootsGroupWrites << false << "failed" << gone;
        QTest::newRow("group with another member, failed")
            << Sharing::SecondUsersGroupWrites << false << "failed" << gone;
        QTest::newRow("group with another member, deleted")
            << Sharing::SecondUsersGroupWrites << false << "deleted" << gone;
        QTest::newRow("group with another member, restored, deleted")
            << Sharing::SecondUsersGroupWrites << false << "restored, deleted" << gone;
        QTest::newRow("group with another member, an old row restored, deleted")
            << Sharing::SecondUsersGroupWrites << false << "an old row restored, deleted" << sound;
        QTest::newRow("another user's sticky folder, deleted")
            << Sharing::SecondUsersStickyFolder << false << "deleted" << gone;
        QTest::newRow("an access list naming another user, restored, deleted")
            << Sharing::SecondUserInAccessList << false << "restored, deleted" << gone;
        QTest::newRow("an access list naming another user, an old row restored, deleted")
            << Sharing::SecondUserInAccessList << false << "an old row restored, deleted" << sound;
        const QByteArray own = "precious";
        QTest::newRow("replaced, failed") << Sharing::OthersWrite << true << "failed" << own;
        QTest::newRow("replaced, abandoned") << Sharing::OthersWrite << true << "abandoned" << own;
        QTest::newRow("replaced, abandoned as it finished")
            << Sharing::OthersWrite << true << "abandoned as it finished" << own;
        QTest::newRow("replaced, deleted") << Sharing::OthersWrite << true << "deleted" << own;
        QTest::newRow("replaced, restored, deleted") << Sharing::OthersWrite << true << "restored, deleted" << own;
    }

    void endOfTheOutput() {
        QFETCH(Sharing, sharing);
        QFETCH(bool, replaced);
        QFETCH(QString, end);
        QFETCH(QByteArray, left);
        const QString user = basetest::secondUser();
        if ((replaced || sharing > Sharing::OthersWrite) && user.isEmpty())
            QSKIP("A second local user is made only when the test runs as root.");
        if (sharing == Sharing::RootsGroupWrites && ::geteuid() != 0)
            QSKIP("Only root gives a folder to root's group.");
        QTemporaryDir folder;
        QVERIFY(outputtest::share(folder.path(), sharing, user));
        const QString own = folder.filePath(QStringLiteral("own.txt"));
        QVERIFY(outputtest::writeFile(own, "precious"));
        const QString path = folder.filePath(QStringLiteral("out.mp3"));
        const std::shared_ptr<ConversionOutput> output = ConversionOutput::reserve(path);
        QVERIFY(output);
        QVERIFY(outputtest::writeFile(path, "sound"));
        if (replaced)
            QCOMPARE(QProcess::execute(QStringLiteral("runuser"), {"-u", user, "--", "mv", "-f", own, path}), 0);

        outputtest::endOutput(*output, end);
        QVERIFY(ConversionOutput::waitForAbandonedJobs(0));
        QCOMPARE(QFileInfo::exists(path) ? outputtest::readFile(path) : QByteArray("(gone)"), left);
        // An output that stays where it should have gone is in the log.
        if (end != QLatin1String("finished") && left != "(gone)") {
            QVERIFY(QTest::qWaitFor([&] { return outputtest::logMentions(path); }, qmtest::kPatienceMs));
        }
    }

    // A member of the team moves the output folder aside and puts in its
    // place the user's private folder beside it, renamed, or a link to it:
    // nothing in that folder is removed, whatever ends the output, a restored
    // row's included, and what is left is in the log. A row of a version that
    // kept no identity goes by its name only through the user's own link.
    void folderReplaced_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("byAnotherUser");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QByteArray>("left");
        const QByteArray precious = "precious";
        for (const QString how : {"folder", "link"}) {
            for (const QString end : {"failed", "abandoned", "abandoned as it finished", "deleted",
                                      "deleted while converting", "restored, deleted", "an old row restored, deleted"})
                QTest::newRow(qPrintable("a member's " + how + ", " + end)) << how << true << end << precious;
        }
        QTest::newRow("the user's own link, restored, deleted") << "link" << false << "restored, deleted" << precious;
        QTest::newRow("the user's own link, an old row restored, deleted")
            << "link" << false << "an old row restored, deleted" << QByteArray("(gone)");
    }

    void folderReplaced() {
        QFETCH(QString, how);
        QFETCH(bool, byAnotherUser);
        QFETCH(QString, end);
        QFETCH(QByteArray, left);
        const QString user = byAnotherUser ? basetest::secondUser() : QString();
        if (byAnotherUser && user.isEmpty())
            QSKIP("A second local user is made only when the test runs as root.");
        outputtest::TeamFolders folders;
        QVERIFY(folders.make(user));
        QString mine = folders.privateFolder + QStringLiteral("/clip.mp3");
        QVERIFY(outputtest::writeFile(mine, "precious"));
        const QString path = folders.outputFolder + QStringLiteral("/clip.mp3");
        const std::shared_ptr<ConversionOutput> output = ConversionOutput::reserve(path);
        QVERIFY(output);
        QVERIFY(outputtest::writeFile(path, "sound"));

        QVERIFY(outputtest::replaceFolder(folders.outputFolder, how, folders.privateFolder, folders.user));
        // Renamed, the private folder is where the output folder was.
        if (how == QLatin1String("folder"))
            mine = path;
        outputtest::endOutput(*output, end);
        QVERIFY(ConversionOutput::waitForAbandonedJobs(0));
        QCOMPARE(QFileInfo::exists(mine) ? outputtest::readFile(mine) : QByteArray("(gone)"), left);
        if (left != "(gone)")
            QVERIFY(QTest::qWaitFor([&] { return outputtest::logMentions(path); }, qmtest::kPatienceMs));
    }

    // The output folder is the user's choice, reached as the system reaches
    // it: through a link a member put in its place too. The output is made new
    // where it leads, nothing there is overwritten, and it goes by its identity.
    void reservedWhereTheFolderLeads() {
        const QString user = basetest::secondUser();
        if (user.isEmpty())
            QSKIP("A second local user is made only when the test runs as root.");
        outputtest::TeamFolders folders;
        QVERIFY(folders.make(user));
        const QString mine = folders.privateFolder + QStringLiteral("/clip.mp3");
        QVERIFY(outputtest::writeFile(mine, "precious"));
        QVERIFY(outputtest::replaceFolder(folders.outputFolder, QStringLiteral("link"), folders.privateFolder, user));

        bool folderReached = false;
        QVERIFY(!ConversionOutput::reserve(folders.outputFolder + QStringLiteral("/clip.mp3"), &folderReached));
        QVERIFY(folderReached);
        QCOMPARE(outputtest::readFile(mine), QByteArray("precious"));
        const std::shared_ptr<ConversionOutput> output =
            ConversionOutput::reserve(folders.outputFolder + QStringLiteral("/new.mp3"));
        QVERIFY(output);
        QVERIFY(QFileInfo::exists(folders.privateFolder + QStringLiteral("/new.mp3")));
        output->jobEnded(false);
        QVERIFY(!QFileInfo::exists(folders.privateFolder + QStringLiteral("/new.mp3")));
        QCOMPARE(outputtest::readFile(mine), QByteArray("precious"));
    }

private:
    QTemporaryDir m_dataHome;
};

QTEST_GUILESS_MAIN(ConversionOutputTest)
#include "conversion_output_test.moc"
