// The output file a conversion reserves: made new, removed when the job does
// not finish or its item goes, and never anything else that another user has
// put under its name since. Where another user may rename the names of the
// folder, no output is removed by name at all.

#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "base/log.h"
#include "base/log_file.h"
#include "base/second_user.h"
#include "converter/viewmodel/detail/conversion_output.h"
#include "preview_fixtures.h"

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

// Ends `output` the way `end` names: a job that failed or finished, an item
// that went away, the user's Delete.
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

// Another user's loop over the newest folder in `base`: its names "out.mp3"
// and "song.mp3" trade places in one step (renameat2's exchange) again and
// again, until the file `stop` appears or the test is gone. It prints how
// many exchanges took place.
const char* exchangerScript = R"(
import ctypes, os, sys
base, stop = sys.argv[1:]
renameat2 = ctypes.CDLL(None, use_errno=True).renameat2
parent = os.getppid()
exchanged = 0
while not os.path.exists(stop) and os.getppid() == parent:
    try:
        folder = os.path.join(base, max(os.listdir(base)))
    except (OSError, ValueError):
        continue
    out, song = (os.path.join(folder, name).encode() for name in ("out.mp3", "song.mp3"))
    for _ in range(100):
        exchanged += renameat2(-100, out, -100, song, 2) == 0
print(exchanged, flush=True)
)";

// The loop above as `user`, from construction to finish().
class NameExchanger {
public:
    NameExchanger(const QString& user, const QString& base, const QString& stop) : m_stop(stop) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start("runuser", {"-u", user, "--", "python3", "-c", exchangerScript, base, stop});
    }
    ~NameExchanger() { finish(); }
    bool started() { return m_process.waitForStarted(60000); }
    // Stops the loop; the number of exchanges it made, -1 when it did not say.
    int finish() {
        if (m_process.state() == QProcess::NotRunning)
            return m_exchanged;
        writeFile(m_stop, "");
        m_process.waitForFinished(60000);
        bool said = false;
        const int exchanged = m_process.readAllStandardOutput().trimmed().toInt(&said);
        m_exchanged = said ? exchanged : -1;
        return m_exchanged;
    }

private:
    QString m_stop;
    QProcess m_process;
    int m_exchanged = -1;
};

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

    // A job that did not finish, an item that went, the user's Delete: in a
    // folder only this user may rename names in, the output goes. Where others
    // may (no sticky bit), it is emptied and its name left; a second user who
    // renamed one of this user's files onto the name finds that file whole.
    void endOfTheOutput_data() {
        QTest::addColumn<Sharing>("sharing");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QByteArray>("left");
        const QByteArray gone = "(gone)";
        QTest::newRow("private, failed") << Sharing::Private << false << "failed" << gone;
        QTest::newRow("private, finished") << Sharing::Private << false << "finished" << QByteArray("sound");
        QTest::newRow("private, abandoned") << Sharing::Private << false << "abandoned" << gone;
        QTest::newRow("private, abandoned as it finished")
            << Sharing::Private << false << "abandoned as it finished" << gone;
        QTest::newRow("private, deleted") << Sharing::Private << false << "deleted" << gone;
        QTest::newRow("private, deleted while converting")
            << Sharing::Private << false << "deleted while converting" << gone;
        QTest::newRow("sticky, failed") << Sharing::Sticky << false << "failed" << gone;
        QTest::newRow("root's group, failed") << Sharing::RootsGroupWrites << false << "failed" << gone;
        QTest::newRow("shared, failed") << Sharing::OthersWrite << false << "failed" << QByteArray();
        QTest::newRow("shared, finished") << Sharing::OthersWrite << false << "finished" << QByteArray("sound");
        QTest::newRow("shared, abandoned") << Sharing::OthersWrite << false << "abandoned" << QByteArray();
        QTest::newRow("shared, abandoned as it finished")
            << Sharing::OthersWrite << false << "abandoned as it finished" << QByteArray();
        QTest::newRow("shared, deleted") << Sharing::OthersWrite << false << "deleted" << QByteArray();
        QTest::newRow("shared, deleted while converting")
            << Sharing::OthersWrite << false << "deleted while converting" << QByteArray();
        QTest::newRow("group with another member, failed")
            << Sharing::SecondUsersGroupWrites << false << "failed" << QByteArray();
        QTest::newRow("another user's sticky folder, deleted")
            << Sharing::SecondUsersStickyFolder << false << "deleted" << QByteArray();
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
            QVERIFY(QTest::qWaitFor([&] {
                const QStringList lines = basetest::logFileLines(Base::Log::logFile());
                return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(path); });
            }));
        }
    }

    // Another user exchanges the output's name with one of this user's files
    // in a tight loop while outputs are removed again and again, however they
    // end: the user's file keeps its name and its content through every run.
    void nameExchangedWhileRemoving_data() {
        QTest::addColumn<Sharing>("sharing");
        QTest::addColumn<QString>("end");
        for (const QString end : {"failed", "abandoned", "abandoned as it finished", "deleted",
                                  "deleted while converting", "restored item deleted"})
            QTest::newRow(qPrintable("others may write, " + end)) << Sharing::OthersWrite << end;
        // However the folder lets the second user in.
        QTest::newRow("a group with another member, failed") << Sharing::SecondUsersGroupWrites << "failed";
        QTest::newRow("another user's sticky folder, deleted") << Sharing::SecondUsersStickyFolder << "deleted";
        QTest::newRow("an access list naming another user, restored item deleted")
            << Sharing::SecondUserInAccessList << "restored item deleted";
    }

    void nameExchangedWhileRemoving() {
        QFETCH(Sharing, sharing);
        QFETCH(QString, end);
        const QString user = basetest::secondUser();
        if (user.isEmpty())
            QSKIP("A second local user is made only when the test runs as root.");
        QTemporaryDir root;
        QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
        const QString base = root.filePath(QStringLiteral("runs"));
        QVERIFY(QDir().mkpath(base));
        outputtest::NameExchanger exchanger(user, base, root.filePath(QStringLiteral("stop")));
        QVERIFY(exchanger.started());

        constexpr int runs = 50;
        for (int run = 0; run < runs; ++run) {
            const QString folder = QStringLiteral("%1/run-%2").arg(base).arg(run, 4, 10, QLatin1Char('0'));
            QVERIFY(QDir().mkpath(folder));
            const QString song = folder + QStringLiteral("/song.mp3");
            QVERIFY(outputtest::writeFile(song, "precious"));
            // Read through its descriptor, whatever name it has by then.
            QFile songFile(song);
            QVERIFY(songFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            struct stat songInfo;
            QVERIFY(::fstat(songFile.handle(), &songInfo) == 0);
            QVERIFY(outputtest::share(folder, sharing, user));

            const QString path = folder + QStringLiteral("/out.mp3");
            std::shared_ptr<ConversionOutput> output;
            if (end == QLatin1String("restored item deleted")) {
                QVERIFY(outputtest::writeFile(path, "sound"));
            } else {
                output = ConversionOutput::reserve(path);
                QVERIFY(output);
            }
            // The removal starts once the names are seen to trade places.
            QElapsedTimer waited;
            waited.start();
            for (struct stat now; ::stat(QFile::encodeName(song).constData(), &now) != 0 ||
                                  now.st_ino == songInfo.st_ino;)
                QVERIFY2(waited.elapsed() < 10000, "the names are never exchanged");
            if (output) {
                outputtest::endOutput(*output, end);
            } else {
                const auto item = qmtest::restoredItem(path, QStringLiteral("out"), {});
                item->removeOutputFile();
            }

            QVERIFY(::fstat(songFile.handle(), &songInfo) == 0);
            QVERIFY2(songInfo.st_nlink == 1, qPrintable(QStringLiteral("run %1: the user's file is gone").arg(run)));
            QCOMPARE(songFile.readAll(), QByteArray("precious"));
        }
        QVERIFY(ConversionOutput::waitForAbandonedJobs(0));
        const int exchanged = exchanger.finish();
        qInfo("%d exchanges of the names over %d removals", exchanged, runs);
        QVERIFY(exchanged >= 10 * runs);
    }

private:
    QTemporaryDir m_dataHome;
};

QTEST_GUILESS_MAIN(ConversionOutputTest)
#include "conversion_output_test.moc"
