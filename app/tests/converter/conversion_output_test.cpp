// The output file a conversion reserves: made new, removed when the job does
// not finish or its item goes, and never anything else that another user has
// put under its name since, in folders others may write to as in private ones.
// Its folder is reached through no link another user could have placed.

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

// A private folder of this user's, like ~/Music, and the output folder "out"
// in a folder that `user` may write to (only this user when empty).
struct LinkedFolders {
    QTemporaryDir root;
    QString user;
    QString privateFolder;
    QString outputFolder;

    bool make(const QString& otherUser) {
        user = otherUser;
        privateFolder = root.filePath(QStringLiteral("music"));
        const QString shared = root.filePath(QStringLiteral("shared"));
        outputFolder = shared + QStringLiteral("/out");
        return ::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0 && QDir().mkpath(privateFolder) &&
               ::chmod(QFile::encodeName(privateFolder).constData(), 0700) == 0 && QDir().mkpath(outputFolder) &&
               ::chmod(QFile::encodeName(shared).constData(), user.isEmpty() ? 0755 : 0777) == 0;
    }
};

// Puts a link to `target` in the place of `folder`, which moves aside, as
// `user` (this user when empty); true when it is there.
bool replaceByLink(const QString& folder, const QString& target, const QString& user) {
    if (user.isEmpty())
        return QFile::rename(folder, folder + QStringLiteral(".old")) && QFile::link(target, folder);
    const QStringList command{"-u", user, "--", "sh", "-c", R"(mv -- "$1" "$1.old" && ln -s -- "$2" "$1")",
                              "sh", folder, target};
    return QProcess::execute(QStringLiteral("runuser"), command) == 0;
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
        QVERIFY(!ConversionOutput::reserve(folder.filePath(QStringLiteral("link.mp3"))));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("nowhere"))));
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
        QTest::newRow("another user's sticky folder, deleted")
            << Sharing::SecondUsersStickyFolder << false << "deleted" << gone;
        QTest::newRow("an access list naming another user, restored, deleted")
            << Sharing::SecondUserInAccessList << false << "restored, deleted" << gone;
        const QByteArray own = "precious";
        QTest::newRow("replaced, failed") << Sharing::OthersWrite << true << "failed" << own;
        QTest::newRow("replaced, abandoned") << Sharing::OthersWrite << true << "abandoned" << own;
        QTest::newRow("replaced, abandoned as it finished")
            << Sharing::OthersWrite << true << "abandoned as it finished" << own;
        QTest::newRow("replaced, deleted") << Sharing::OthersWrite << true << "deleted" << own;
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

    // Another user moves the output's folder aside and puts a link to a
    // private folder of this user's in its place: nothing in that folder is
    // removed, whatever ends the output, a restored row's included. The user's
    // own link is followed.
    void folderReplacedByLink_data() {
        QTest::addColumn<bool>("byAnotherUser");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QByteArray>("left");
        for (const QString end : {"failed", "abandoned", "deleted", "restored, deleted"})
            QTest::newRow(qPrintable("another user's link, " + end)) << true << end << QByteArray("precious");
        QTest::newRow("the user's own link, restored, deleted") << false << "restored, deleted" << QByteArray("(gone)");
    }

    void folderReplacedByLink() {
        QFETCH(bool, byAnotherUser);
        QFETCH(QString, end);
        QFETCH(QByteArray, left);
        const QString user = byAnotherUser ? basetest::secondUser() : QString();
        if (byAnotherUser && user.isEmpty())
            QSKIP("A second local user is made only when the test runs as root.");
        outputtest::LinkedFolders folders;
        QVERIFY(folders.make(user));
        const QString mine = folders.privateFolder + QStringLiteral("/clip.mp3");
        QVERIFY(outputtest::writeFile(mine, "precious"));
        const QString path = folders.outputFolder + QStringLiteral("/clip.mp3");
        const std::shared_ptr<ConversionOutput> output = ConversionOutput::reserve(path);
        QVERIFY(output);
        QVERIFY(outputtest::writeFile(path, "sound"));

        QVERIFY(outputtest::replaceByLink(folders.outputFolder, folders.privateFolder, folders.user));
        outputtest::endOutput(*output, end);
        QVERIFY(ConversionOutput::waitForAbandonedJobs(0));
        QCOMPARE(QFileInfo::exists(mine) ? outputtest::readFile(mine) : QByteArray("(gone)"), left);
        // The link refused is in the log.
        if (byAnotherUser)
            QVERIFY(QTest::qWaitFor([&] { return outputtest::logMentions(path); }, qmtest::kPatienceMs));
    }

    // The output is made in the folder reached through no other user's link:
    // where another user put one, none is made at all.
    void reservedThroughLink_data() {
        QTest::addColumn<bool>("byAnotherUser");
        QTest::newRow("another user's link") << true;
        QTest::newRow("the user's own link") << false;
    }

    void reservedThroughLink() {
        QFETCH(bool, byAnotherUser);
        const QString user = byAnotherUser ? basetest::secondUser() : QString();
        if (byAnotherUser && user.isEmpty())
            QSKIP("A second local user is made only when the test runs as root.");
        outputtest::LinkedFolders folders;
        QVERIFY(folders.make(user));
        QVERIFY(outputtest::replaceByLink(folders.outputFolder, folders.privateFolder, folders.user));
        const std::shared_ptr<ConversionOutput> output =
            ConversionOutput::reserve(folders.outputFolder + QStringLiteral("/clip.mp3"));
        QCOMPARE(bool(output), !byAnotherUser);
        QCOMPARE(QFileInfo::exists(folders.privateFolder + QStringLiteral("/clip.mp3")), !byAnotherUser);
    }

private:
    QTemporaryDir m_dataHome;
};

QTEST_GUILESS_MAIN(ConversionOutputTest)
#include "conversion_output_test.moc"
