// The whole road of an update between two builds of a stand-in application
// that differ only in their version: the old copy checks a feed served on
// 127.0.0.1, downloads (once through a transfer that breaks half-way),
// verifies, unpacks and hands over; the new copy merges itself into the
// installed folder and, for a manual update, relaunches it with "suupdated".

#include <memory>

#include <QtTest>

#include <QProcess>
#include <QProcessEnvironment>

#include "update_fixtures.h"
#include "support/test_environment.h"

namespace {

const QString appFolder = "UpdApp";
const QString executable = "bin/updapp";

// The stand-in's builds, their debug information dropped to keep the archives small.
bool installBuild(const QString& build, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    return QFile::copy(build, path) && !qmtest::runTool("strip", {"--strip-debug", path}).isNull() &&
           QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup);
}

// The file server of range_server.py, over one folder.
class RangeServer {
public:
    explicit RangeServer(const QString& folder) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start("python3", {qmtest::pathFromEnvironment("QM_RANGE_SERVER"), folder});
        if (m_process.waitForStarted(60000) && waitForLine())
            m_port = m_process.readLine().trimmed().toUShort();
    }
    ~RangeServer() {
        m_process.kill();
        m_process.waitForFinished(60000);
    }

    quint16 port() const { return m_port; }
    // "path range" lines of the requests answered so far.
    QStringList requests() {
        while (m_process.canReadLine() || m_process.waitForReadyRead(100))
            while (m_process.canReadLine())
                m_lines << QString::fromUtf8(m_process.readLine().trimmed());
        return m_lines;
    }

private:
    bool waitForLine() {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(60000))
                return false;
        return true;
    }

    QProcess m_process;
    quint16 m_port = 0;
    QStringList m_lines;
};

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_work.isValid());
        m_key = qmtest::makeSigningKey(m_work.path(), "makers");
        QVERIFY(!m_key.publicKey.isEmpty());
    }

    void update_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("broken");

        QTest::newRow("zip, manual, transfer broken") << "zip" << false << true;
        QTest::newRow("7z, manual") << "lzma" << false << false;
        QTest::newRow("zip, automatic") << "zip" << true << false;
        QTest::newRow("7z, automatic, transfer broken") << "lzma" << true << true;
    }

    void update() {
        QFETCH(QString, type);
        QFETCH(bool, automatic);
        QFETCH(bool, broken);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir top(root.path());
        const QString installed = top.filePath("installed/" + appFolder);
        QVERIFY(installBuild(qmtest::pathFromEnvironment("UPDATE_APP_OLD"), installed + "/" + executable));
        QVERIFY(qmtest::writeFile(installed + "/Resources/old-only.txt", "old only\n"));
        QVERIFY(qmtest::writeFile(installed + "/Resources/shared.txt", "old\n"));
        QVERIFY(QFile::setPermissions(installed + "/Resources/shared.txt", QFileDevice::ReadOwner));

        const QString staged = top.filePath("stage/" + appFolder);
        QVERIFY(installBuild(qmtest::pathFromEnvironment("UPDATE_APP_NEW"), staged + "/" + executable));
        QVERIFY(qmtest::writeFile(staged + "/Resources/shared.txt", "new\n"));
        QVERIFY(qmtest::writeFile(staged + "/Resources/new.txt", "added\n"));
        QVERIFY(qmtest::writeFile(staged + "/Resources/version", "2.0\n"));
        QVERIFY(QFile::link("new.txt", staged + "/Resources/link.txt"));

        const QString name = type == "lzma" ? "update.7z" : "update.zip";
        const QString archive = top.filePath("served/" + name);
        QVERIFY(QDir().mkpath(top.filePath("served")));
        QVERIFY(qmtest::packFolder(top.filePath("stage"), appFolder, archive, type));
        RangeServer server(top.filePath("served"));
        QVERIFY(server.port() != 0);
        const QString path = (broken ? "/break/" : "/") + name;
        const QString url = QString("http://127.0.0.1:%1%2").arg(server.port()).arg(path);
        const QByteArray feed =
            qmtest::updateFeed({"2.0", url, type, qmtest::signFile(m_key, archive), qmtest::md5Hex(archive)});
        QVERIFY(qmtest::writeFile(top.filePath("served/appcast.xml"), feed));

        const QString reports = top.filePath("reports");
        QVERIFY(QDir().mkpath(reports));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", top.filePath("config"));
        environment.insert("XDG_DATA_HOME", top.filePath("data"));
        environment.insert("UPDATE_APP_REPORTS", reports);
        environment.insert("UPDATE_APP_PUBLIC_KEY", QString::fromLatin1(m_key.publicKey));

        QProcess old;
        old.setProcessEnvironment(environment);
        old.setProcessChannelMode(QProcess::MergedChannels);
        old.start(installed + "/" + executable,
                  {"--feed", QString("http://127.0.0.1:%1/appcast.xml").arg(server.port()), "--mode",
                   automatic ? "automatic" : "manual"});
        QVERIFY(old.waitForFinished(60000));
        // Its log, shown only when it failed.
        const QByteArray log = old.readAll();
        QVERIFY2(old.exitCode() == 0, log.constData());
        QCOMPARE(qmtest::readFile(reports + "/failed"), QByteArray());

        // The new copy waits for the old one to be gone, merges, and (manual) relaunches.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(reports + "/installed"), 60000);
        QCOMPARE(qmtest::readFile(reports + "/installed"), QByteArray("completed"));
        if (!automatic) {
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(reports + "/relaunched"), 60000);
            QCOMPARE(qmtest::readFile(reports + "/relaunched"), QByteArray("2.0 --suupdated=true"));
        }

        QCOMPARE(qmtest::runTool(installed + "/" + executable, {"--print-version"}), QByteArray("2.0\n"));
        QCOMPARE(qmtest::readFile(installed + "/Resources/old-only.txt"), QByteArray("old only\n"));
        QCOMPARE(qmtest::readFile(installed + "/Resources/shared.txt"), QByteArray("new\n"));
        QCOMPARE(qmtest::readFile(installed + "/Resources/new.txt"), QByteArray("added\n"));
        // The zip reader writes a link as a file holding its target.
        if (type == "lzma")
            QCOMPARE(QFileInfo(installed + "/Resources/link.txt").symLinkTarget(), installed + "/Resources/new.txt");
        else
            QCOMPARE(qmtest::readFile(installed + "/Resources/link.txt"), QByteArray("new.txt"));

        // A broken transfer goes on from where it stopped (a last request may
        // then find nothing left).
        const QStringList requests = server.requests().filter(name);
        QVERIFY2(requests.value(0) == path + " -", qPrintable(requests.join(", ")));
        const qint64 half = QFileInfo(archive).size() / 2;
        QCOMPARE(requests.contains(QString("%1 bytes=%2-").arg(path).arg(half)), broken);
    }

private:
    QTemporaryDir m_work;
    qmtest::SigningKey m_key;
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
