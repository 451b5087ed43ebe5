// The updater beside and inside the installed tree when others are about: a
// user who may write beside the bundle plants folders named like its staging
// folder and flips an entry in them between a folder and a link to the user's
// own files while the program starts (each start clears such leftovers), or
// plants many of them; a folder is mounted inside a leftover; the installer
// started with administrator rights is pointed at a folder that is no installed
// tree, or replaces a tree another user owns, or keeps files of another owner
// than the tree's; FIFOs stand where the updater reads its key or copies a
// tree. The program is the updater's stand-in application, run as the users it
// plays (the tests with users need root and useradd).

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include <QtTest>

#include <QProcess>

#include "support/local_user.h"
#include "support/test_environment.h"
#include "update_fixtures.h"

namespace {

const QString program = "bin/updapp";
const QString stagingPrefix = ".UpdApp.update-";
// Nothing listens there: the program's update check fails at once and it quits.
const QString closedFeed = "http://127.0.0.1:9/feed.xml";

// The tree at `path` to `user` and the user's own group.
bool chown(const QString& path, const QString& user) {
    return !qmtest::runTool("chown", {"-R", user + ":", path}).isNull();
}

// Only the entries `paths`, not what is in them, links themselves.
bool chownEntries(const QStringList& paths, const QString& user) {
    return !qmtest::runTool("chown", QStringList{"-h", user + ":"} + paths).isNull();
}

bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

struct stat statusOf(const QString& path) {
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

// The stand-in of `build` ("UPDATE_APP_OLD" or "UPDATE_APP_NEW") installed as
// the bundle `bundle`, with its version file.
bool installProgram(const QString& bundle, const char* build, const QByteArray& version) {
    const QString executable = QDir(bundle).filePath(program);
    QDir().mkpath(QFileInfo(executable).absolutePath());
    return QFile::copy(qmtest::pathFromEnvironment(build), executable) &&
           setMode(executable, 0755) && qmtest::writeFile(bundle + "/Resources/version", version + "\n");
}

// The old build installed as `bundle`, owned by `user`.
bool installOldFor(const QString& bundle, const QString& user) {
    return installProgram(bundle, "UPDATE_APP_OLD", "1.0") && chown(bundle, user);
}

// The files a user stands to lose: so many in the folder "files" of the home
// `home`, which only `user` may enter.
constexpr int userFileCount = 300;

bool makeHomeWithFiles(const QString& home, const QString& user) {
    for (int i = 0; i < userFileCount; ++i) {
        if (!qmtest::writeFile(QString("%1/files/%2.txt").arg(home).arg(i), "mine\n"))
            return false;
    }
    return chown(home, user) && setMode(home, 0700);
}

int userFilesLeft(const QString& home) {
    return QDir(home + "/files").entryList(QDir::Files).size();
}

bool makeFifo(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

QStringList leftovers(const QString& bundle) {
    return QFileInfo(bundle).absoluteDir().entryList({stagingPrefix + "*"}, QDir::AllEntries | QDir::Hidden);
}

// The program run as `user` (as this process's user when empty) with a home of
// its own under `home`; its exit code, or -1 when it was still running after a
// minute (it is then killed).
int run(const QString& user, const QString& home, const QStringList& arguments, QByteArray* output = nullptr) {
    QDir().mkpath(home);
    QStringList command{"env",
                        "HOME=" + home,
                        "XDG_CONFIG_HOME=" + home + "/config",
                        "XDG_DATA_HOME=" + home + "/data",
                        "XDG_CACHE_HOME=" + home + "/cache",
                        "UPDATE_APP_REPORTS=" + home};
    command << arguments;
    if (!user.isEmpty())
        command = QStringList{"-u", user, "--"} + command;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(user.isEmpty() ? command.takeFirst() : QString("runuser"), command);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(60000);
        return -1;
    }
    const QByteArray said = process.readAll();
    if (output)
        *output = said;
    if (process.exitStatus() != QProcess::NormalExit) {
        // Says why, should it ever happen: a sanitizer's report, say.
        qWarning("%s ended abnormally (code %d):\n%s", qPrintable(arguments.join(' ')), process.exitCode(),
                 said.constData());
        return -1;
    }
    return process.exitCode();
}

// The folder `source` bound at the folder `target`, from construction to destruction.
class BindMount {
public:
    BindMount(const QString& source, const QString& target) : m_target(QFile::encodeName(target)) {
        const QByteArray from = QFile::encodeName(source);
        m_mounted = ::mount(from.constData(), m_target.constData(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~BindMount() {
        if (m_mounted)
            ::umount2(m_target.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_target;
    bool m_mounted;
};

// Another user's loop over the folder `folder`: its entries "entry" and
// "other", a folder (with something in it) and a link to `target`, trade
// places in one step (renameat2's exchange) again and again, until the file
// `stop` appears or the test is gone. Whatever the program removes is made
// again; every step may fail, the folder may be gone.
const char* flipperScript = R"(
import ctypes, os, sys
folder, target, stop = sys.argv[1:]
entry, other = os.path.join(folder, "entry"), os.path.join(folder, "other")
renameat2 = ctypes.CDLL(None, use_errno=True).renameat2
parent = os.getppid()
while not os.path.exists(stop) and os.getppid() == parent:
    try:
        if not os.path.lexists(entry) and not os.path.lexists(other):
            os.makedirs(os.path.join(entry, "inner"))
        for name in (entry, other):
            if not os.path.lexists(name):
                os.symlink(target, name)
    except OSError:
        pass
    for _ in range(1000):
        renameat2(-100, entry.encode(), -100, other.encode(), 2)
)";

// The loop above as `user`, from construction to destruction.
class Flipper {
public:
    Flipper(const QString& user, const QString& folder, const QString& target, const QString& stop) : m_stop(stop) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start("runuser", {"-u", user, "--", "python3", "-c", flipperScript, folder, target, stop});
    }
    ~Flipper() {
        qmtest::writeFile(m_stop, "");
        m_process.waitForFinished(60000);
    }
    bool started() { return m_process.waitForStarted(60000); }

private:
    QString m_stop;
    QProcess m_process;
};

}  // namespace

class BundleSwapTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        // The users played here must reach their folders inside.
        QVERIFY(setMode(m_root->path(), 0755));
    }

    // The planted entry, in a folder named like a staging folder beside the
    // bundle, flips while the program starts again and again: the user's
    // folder it points at keeps every file. Another user's folder of that
    // name is not entered at all; in the user's own (here with a folder in it
    // that others may write), the entry is removed as a link, never followed.
    void leftoversUnderFlips_data() {
        QTest::addColumn<bool>("plantedByAttacker");
        QTest::newRow("another user's staging folder") << true;
        QTest::newRow("own staging folder, a folder in it others may write") << false;
    }

    void leftoversUnderFlips() {
        QFETCH(bool, plantedByAttacker);
        const QString victim = qmtest::localUser("qm-update-victim");
        const QString attacker = qmtest::localUser("qm-update-attacker");
        if (victim.isEmpty() || attacker.isEmpty())
            QSKIP("needs two local users: run as root on a system with useradd");

        // A folder others may write, without the sticky bit: a program unpacked into a shared folder.
        const QString shared = m_root->filePath("shared");
        QVERIFY(QDir().mkpath(shared) && setMode(shared, 0777));
        const QString bundle = shared + "/UpdApp";
        QVERIFY(installOldFor(bundle, victim));
        const QString home = m_root->filePath("victim");
        QVERIFY(makeHomeWithFiles(home, victim));
        const QString files = home + "/files";

        const QString planted = shared + "/" + stagingPrefix + "planted";
        const QString flipped = plantedByAttacker ? planted : planted + "/open";
        // Files before the entry keep the program busy between listing the
        // entry and removing it: the moment for the flip.
        auto plant = [&] {
            if (!QDir().mkpath(flipped) || !setMode(flipped, 0777))
                return false;
            QStringList entries{planted, flipped};
            for (int i = 0; i < 1000; ++i) {
                entries << QString("%1/decoy-%2").arg(flipped).arg(i);
                if (!QFileInfo::exists(entries.last()) && !qmtest::writeFile(entries.last(), ""))
                    return false;
            }
            return chownEntries(entries, plantedByAttacker ? attacker : victim);
        };
        QVERIFY(plant());
        Flipper flipper(attacker, flipped, files, m_root->filePath("stop"));
        QVERIFY(flipper.started());

        int kept = userFileCount;
        QByteArray output;
        for (int start = 0; start < 12 && kept == userFileCount; ++start) {
            QVERIFY(plant());
            QCOMPARE(run(victim, home, {bundle + "/" + program, "--feed", closedFeed}, &output), 1);
            kept = userFilesLeft(home);
        }
        QCOMPARE(kept, userFileCount);
        if (plantedByAttacker) {
            QVERIFY2(output.contains("other users' staging folders left alone: 1\n"), output.constData());
            QVERIFY(QFileInfo(planted).isDir());
        }
    }

    // Many staging-named folders of another user beside the bundle:
    // a start leaves them all alone and says so in one line.
    void othersLeftoversSummedUp() {
        const QString victim = qmtest::localUser("qm-update-victim");
        const QString attacker = qmtest::localUser("qm-update-attacker");
        if (victim.isEmpty() || attacker.isEmpty())
            QSKIP("needs two local users: run as root on a system with useradd");
        const QString bundle = m_root->filePath("shared/UpdApp");
        QVERIFY(installOldFor(bundle, victim));
        constexpr int plantedCount = 100;
        QStringList planted;
        for (int i = 0; i < plantedCount; ++i) {
            planted << QString("%1/%2%3").arg(m_root->filePath("shared"), stagingPrefix).arg(i);
            QVERIFY(QDir().mkdir(planted.last()));
        }
        QVERIFY(chownEntries(planted, attacker));

        QByteArray output;
        QCOMPARE(run(victim, m_root->filePath("victim"), {bundle + "/" + program, "--feed", closedFeed}, &output), 1);
        QCOMPARE(leftovers(bundle).size(), plantedCount);
        QVERIFY2(output.count("alone") == 1 && output.contains("staging folders left alone: 100\n"),
                 output.left(2000).constData());
    }

    // A folder mounted inside a leftover of the user's, here the user's own
    // files bound there from the same file system: the start that removes
    // the leftover empties the rest of it, but neither enters nor empties the
    // mounted folder, and says that it could not remove the leftover.
    void bindMountInLeftover() {
        const QString victim = qmtest::localUser("qm-update-victim");
        if (victim.isEmpty())
            QSKIP("needs a local user: run as root on a system with useradd");
        const QString bundle = m_root->filePath("shared/UpdApp");
        QVERIFY(installOldFor(bundle, victim));
        const QString home = m_root->filePath("victim");
        QVERIFY(makeHomeWithFiles(home, victim));

        const QString leftover = m_root->filePath("shared/" + stagingPrefix + "mounted");
        QVERIFY(QDir().mkpath(leftover + "/inner/mounted") && qmtest::writeFile(leftover + "/inner/junk", ""));
        QVERIFY(chown(leftover, victim));
        const BindMount mount(home + "/files", leftover + "/inner/mounted");
        if (!mount.mounted())
            QSKIP("needs bind mounts: run as root where mount(2) is allowed");

        QByteArray output;
        QCOMPARE(run(victim, home, {bundle + "/" + program, "--feed", closedFeed}, &output), 1);
        QCOMPARE(userFilesLeft(home), userFileCount);
        QVERIFY(!QFileInfo::exists(leftover + "/inner/junk"));
        QVERIFY2(output.contains("can't remove leftover " + stagingPrefix.toUtf8() + "mounted"), output.constData());
    }

    // A FIFO as the key file: the program starts without a key (and says so)
    // instead of waiting for a writer before any window.
    void fifoAsKeyFile() {
        const QString bundle = m_root->filePath("installed/UpdApp");
        QVERIFY(installProgram(bundle, "UPDATE_APP_OLD", "1.0"));
        QVERIFY(makeFifo(bundle + "/Resources/update-key"));
        QByteArray output;
        QCOMPARE(run(QString(), m_root->filePath("home"), {bundle + "/" + program, "--feed", closedFeed}, &output),
                 1);
        QVERIFY2(output.contains("no update key"), output.constData());
    }

    // A FIFO in the new tree or among the installed files it lacks: the
    // install fails without waiting on it, the installed tree stays as it
    // was and no staging folder is left beside it.
    void fifoInTree_data() {
        QTest::addColumn<QString>("tree");
        QTest::newRow("in the new tree") << "update";
        QTest::newRow("in the installed tree") << "installed";
    }

    void fifoInTree() {
        QFETCH(QString, tree);
        const QString installed = m_root->filePath("installed/UpdApp");
        const QString update = m_root->filePath("update/UpdApp");
        QVERIFY(installProgram(installed, "UPDATE_APP_OLD", "1.0"));
        QVERIFY(installProgram(update, "UPDATE_APP_NEW", "2.0"));
        QVERIFY(makeFifo(m_root->filePath(tree + "/UpdApp/Resources/pipe")));

        const QString home = m_root->filePath("home");
        QCOMPARE(run(QString(), home, {update + "/" + program, "--suinstall=" + installed, "--sunolaunch=true"}), 1);
        QCOMPARE(qmtest::readFile(home + "/installed"), QByteArray("failed 2"));
        QCOMPARE(qmtest::readFile(installed + "/Resources/version"), QByteArray("1.0\n"));
        QCOMPARE(QFileInfo(installed + "/Resources/pipe").exists(), tree == "installed");
        QCOMPARE(leftovers(installed), QStringList());
    }

    // With administrator rights: a folder of the user's that is no installed
    // tree of the program is refused and stays the user's, as it was; an
    // installed tree that the user owns is replaced by one that the user
    // still owns, with the same group and modes.
    void privilegedTarget() {
        const QString user = qmtest::localUser("qm-update-victim");
        if (user.isEmpty())
            QSKIP("needs a local user: run as root on a system with useradd");
        const QString update = m_root->filePath("update/UpdApp");
        QVERIFY(installProgram(update, "UPDATE_APP_NEW", "2.0"));
        const QString home = m_root->filePath("home");

        const QString documents = m_root->filePath("documents");
        QVERIFY(qmtest::writeFile(documents + "/letter.txt", "dear\n"));
        QVERIFY(chown(documents, user) && setMode(documents, 0700));
        const struct stat before = statusOf(documents);
        QCOMPARE(run(QString(), home, {update + "/" + program, "--suinstall=" + documents, "--suprivileged=true"}), 1);
        const struct stat after = statusOf(documents);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"letter.txt"});

        const QString installed = m_root->filePath("installed/UpdApp");
        QVERIFY(installProgram(installed, "UPDATE_APP_OLD", "1.0"));
        QVERIFY(chown(installed, user) && setMode(installed, 0750));
        const struct stat old = statusOf(installed);
        QCOMPARE(run(QString(), home, {update + "/" + program, "--suinstall=" + installed, "--suprivileged=true"}), 0);
        QCOMPARE(qmtest::readFile(installed + "/Resources/version"), QByteArray("2.0\n"));
        for (const QString& entry : {QString(), program, QString("Resources/version")}) {
            const struct stat now = statusOf(QDir(installed).filePath(entry));
            QCOMPARE(now.st_uid, old.st_uid);
            QCOMPARE(now.st_gid, old.st_gid);
        }
        QCOMPARE(statusOf(installed).st_mode, old.st_mode);
        QCOMPARE(leftovers(installed), QStringList());
    }

    // With administrator rights, the entries that the new tree keeps from the
    // installed one (a file in a folder both trees have, a folder only the
    // installed tree has, a link) keep their owner, group and modes: a user's
    // files in root's tree stay the user's, root's closed files in a user's
    // tree stay root's. Only the release's entries take the tree's owner.
    void privilegedKeepsOwnersOfKeptFiles_data() {
        QTest::addColumn<bool>("treeOfUser");
        QTest::newRow("root's files in a user's tree") << true;
        QTest::newRow("a user's files in root's tree") << false;
    }

    void privilegedKeepsOwnersOfKeptFiles() {
        QFETCH(bool, treeOfUser);
        const QString user = qmtest::localUser("qm-update-victim");
        if (user.isEmpty())
            QSKIP("needs a local user: run as root on a system with useradd");
        const QString update = m_root->filePath("update/UpdApp");
        QVERIFY(installProgram(update, "UPDATE_APP_NEW", "2.0"));
        const QString installed = m_root->filePath("installed/UpdApp");
        QVERIFY(installProgram(installed, "UPDATE_APP_OLD", "1.0"));
        QVERIFY(qmtest::writeFile(installed + "/Resources/notes", "mine\n"));
        QVERIFY(qmtest::writeFile(installed + "/plugins/extra", "mine too\n"));
        QVERIFY(QFile::link("notes", installed + "/Resources/latest"));
        QVERIFY(chown(installed, treeOfUser ? user : "root"));
        QVERIFY(setMode(installed + "/Resources/notes", 0600) && setMode(installed + "/plugins", 0700) &&
                setMode(installed + "/plugins/extra", 0640));
        QStringList kept;
        for (const char* entry : {"Resources/notes", "Resources/latest", "plugins", "plugins/extra"})
            kept << QDir(installed).filePath(entry);
        QVERIFY(chownEntries(kept, treeOfUser ? "root" : user));
        QList<struct stat> before;
        for (const QString& entry : kept)
            before << statusOf(entry);
        const struct stat tree = statusOf(installed);

        QCOMPARE(run(QString(), m_root->filePath("home"),
                     {update + "/" + program, "--suinstall=" + installed, "--suprivileged=true"}),
                 0);
        QCOMPARE(qmtest::readFile(installed + "/Resources/version"), QByteArray("2.0\n"));
        QCOMPARE(qmtest::readFile(installed + "/Resources/latest"), QByteArray("mine\n"));
        for (int i = 0; i < kept.size(); ++i) {
            const struct stat now = statusOf(kept[i]);
            QVERIFY2(now.st_uid == before[i].st_uid && now.st_gid == before[i].st_gid &&
                         now.st_mode == before[i].st_mode,
                     qPrintable(kept[i]));
        }
        for (const QString& entry : {QString(), program, QString("Resources"), QString("Resources/version")}) {
            const struct stat now = statusOf(QDir(installed).filePath(entry));
            QVERIFY2(now.st_uid == tree.st_uid && now.st_gid == tree.st_gid, qPrintable(entry));
        }
    }

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

QTEST_GUILESS_MAIN(BundleSwapTest)
#include "bundle_swap_test.moc"
