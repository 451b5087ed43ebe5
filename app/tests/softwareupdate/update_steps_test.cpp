// The manager's steps after a check: download, the check of the archive, the
// unpacking and the preparation of the hand-over. An archive is unpacked only
// when the key shipped with the application (here one made by the test) signed
// exactly its bytes, and its MD5, when the feed gives one, matches.

#include "softwareupdate/manager.h"

#include <memory>

#include <QtTest>

#include <QMetaEnum>
#include <QSettings>
#include <QThreadPool>

#include "base/file_system.h"
#include "endless_http_server.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "softwareupdate/detail/archive_check.h"
#include "softwareupdate/detail/update_paths.h"
#include "support/loopback_http_server.h"
#include "support/settings_folder.h"
#include "update_fixtures.h"

using qmtest::LoopbackHttpServer;
using SoftwareUpdate::Manager;

namespace {

// Turns an enum value into its declared name through Qt's meta-object data, so recorded reports
// read like "ReadyState" or "PatchFormatError"; a value with no registered name gives a null
// string.
template <class Enum>
QString key(Enum value) {
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(value));
}

}  // namespace

// Drives a real Manager against a loopback HTTP server and records each signal it emits as a
// string, so a case can compare the whole sequence with the expected one. The settings and data
// folders, the two signing keys, the packed zip and the HTTP context, pool and server are made
// once in initTestCase and shared by every case.
class UpdateStepsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The manager's signals carry these types, and queued connections need them registered
        // under exactly the names the signals use.
        qRegisterMetaType<SoftwareUpdate::Patch>("SoftwareUpdate::Patch");
        qRegisterMetaType<Manager::Error>("SoftwareUpdate::Manager::Error");
        // Settings and the data location must be redirected before any Manager exists, or a case
        // could read or write the user's real settings.
        qmtest::nameTestApplication();
        QVERIFY(qmtest::useOwnSettingsFolder(m_settingsFolder));
        QVERIFY(m_dataFolder.isValid());
        // Anything placed under the standard data location now lands in the test's temporary
        // folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataFolder.path()));
        QVERIFY(m_work.isValid());

        // m_key is the key the manager is normally given through setPublicKey; m_otherKey signs
        // the same zip, so a well-formed signature from the wrong key can be shown to fail.
        m_key = qmtest::makeSigningKey(m_work.path(), "makers");
        m_otherKey = qmtest::makeSigningKey(m_work.path(), "other");
        QVERIFY(!m_key.publicKey.isEmpty() && !m_otherKey.publicKey.isEmpty());

        // The bundle folder carries the application's id, and its version file says 3.2, the
        // version every feed here offers, so the bundle-version check passes for the shared
        // archive.
        const QString bundle = m_work.filePath("stage/audrel");
        QVERIFY(qmtest::writeFile(bundle + "/bin/audrel", "#!/bin/sh\n"));
        QVERIFY(qmtest::writeFile(bundle + "/Resources/notes.txt", "version 3.2\n"));
        QVERIFY(qmtest::writeFile(bundle + "/Resources/version", "3.2\n"));
        m_zip = m_work.filePath("update.zip");
        // Packing from the stage folder makes every entry start with "audrel/", which archiveCheck
        // relies on when it reads the unpacked notes.
        QVERIFY(qmtest::packFolder(m_work.filePath("stage"), "audrel", m_zip, "zip"));
        // The bytes are kept so rows can serve altered copies while signatures stay computed over
        // the file on disk.
        m_zipBytes = qmtest::readFile(m_zip);
        QVERIFY(!m_zipBytes.isEmpty());

        // The context gets an empty error handler; the pool and every Manager hold a reference to
        // it, so it must outlive both.
        m_context =
            std::make_unique<quillmark::http::HttpApplicationContext>(boost::function<void(boost::exception_ptr)>());
        m_pool.reset(new quillmark::http::HttpRequestsPool(*m_context, 2));
        m_server = std::make_unique<LoopbackHttpServer>();
    }

    void cleanupTestCase() {
        // Torn down in reverse order of creation: the pool refers to the context, so the context
        // goes last.
        m_server.reset();
        m_pool.reset();
        m_context.reset();
    }

    void archiveCheck_data() {
        // Each failing row changes exactly one thing from the good case, so the expected failure
        // text names that one cause.
        QTest::addColumn<QByteArray>("served");     // the archive's bytes as the server sends them
        QTest::addColumn<QByteArray>("signature");  // in the feed
        QTest::addColumn<QByteArray>("md5");        // in the feed
        QTest::addColumn<QString>("failure");       // empty: unpacked

        // All three are computed over m_zip, whose bytes equal m_zipBytes; openssl's MD5 is 32
        // lowercase hex characters.
        const QByteArray good = qmtest::signFile(m_key, m_zip);
        const QByteArray other = qmtest::signFile(m_otherKey, m_zip);
        const QByteArray md5 = qmtest::md5Hex(m_zip);
        QVERIFY(!good.isEmpty() && !other.isEmpty() && md5.size() == 32);
        // Flips the lowest bit of the middle byte: for a 400-byte archive, byte 200. The signature
        // still covers the original bytes.
        QByteArray altered = m_zipBytes;
        altered[altered.size() / 2] = char(altered[altered.size() / 2] ^ 0x01);
        // Decodes the good signature, flips the top bit of its first byte and re-encodes it,
        // giving well-formed base64 of the right length that no longer verifies.
        QByteArray flipped = QByteArray::fromBase64(good);
        flipped[0] = char(flipped[0] ^ 0x80);

        QTest::newRow("signed") << m_zipBytes << good << QByteArray() << QString();
        // The feed's MD5 is expected to match regardless of hex letter case.
        QTest::newRow("signed, md5 matching in upper case") << m_zipBytes << good << md5.toUpper() << QString();
        // A matching MD5 alone is not enough; without a signature the archive is refused.
        QTest::newRow("unsigned") << m_zipBytes << QByteArray() << md5 << "archive not signed";
        QTest::newRow("signed with another key") << m_zipBytes << other << QByteArray()
                                                 << "archive signature invalid";
        QTest::newRow("signature altered") << m_zipBytes << flipped.toBase64() << QByteArray()
                                           << "archive signature invalid";
        QTest::newRow("signature not base64") << m_zipBytes << QByteArray("not*base64") << QByteArray()
                                              << "archive signature invalid";
        QTest::newRow("archive altered after signing") << altered << good << QByteArray()
                                                       << "archive signature invalid";
        // Dropping one trailing byte breaks the signature, since it covers the exact bytes.
        QTest::newRow("archive cut short") << m_zipBytes.left(m_zipBytes.size() - 1) << good << QByteArray()
                                           << "archive signature invalid";
        // The signature is valid, so this row shows the MD5 is checked too, and fails after the
        // signature passes.
        QTest::newRow("signed, md5 of other bytes") << m_zipBytes << good << QByteArray(32, 'a')
                                                    << "archive md5 mismatch";
    }

    // Success and failure share the first three states; what follows tells whether unpacking ran
    // at all.
    void archiveCheck() {
        QFETCH(QByteArray, served);
        QFETCH(QByteArray, signature);
        QFETCH(QByteArray, md5);
        QFETCH(QString, failure);

        QStringList reports;
        // reports is declared before manager, so it outlives the manager and the lambdas that
        // append to it.
        auto manager = runUpdate(served, signature, md5, reports);
        const QStringList steps{"CheckingState", "UpdateAvailableState", "DownloadingState"};
        if (failure.isEmpty()) {
            // The order matters: downloadCompleted before extraction starts, and extractCompleted
            // only after the ReadyState change.
            const QStringList unpacked{"downloadCompleted", "ExtractingState", "ReadyState", "extractCompleted"};
            QCOMPARE(reports, steps + unpacked);
            // unpackedFolder gives a null string unless exactly one folder was unpacked, and then
            // the read finds nothing and the comparison fails.
            QCOMPARE(qmtest::readFile(unpackedFolder() + "/audrel/Resources/notes.txt"), QByteArray("version 3.2\n"));
        } else {
            // Refused before anything is unpacked: no unpacking step, and the update folder is gone.
            const QStringList refused{"NoUpdateState", "updateFailed PatchFormatError " + failure};
            // On refusal the state falls back to NoUpdateState before updateFailed is emitted.
            QCOMPARE(reports, steps + refused);
            QVERIFY(!QFileInfo::exists(SoftwareUpdate::detail::tempDirectory()));
        }
    }

    // The shipped key is the only trust anchor: a key in the settings file,
    // which anything running as the user can write, changes nothing.
    void settingsKeyIgnored() {
        // With testKey false the manager is given no key directly, so the settings value, which
        // holds the very key that signed the archive, is the only place it could find this key.
        QSettings().setValue("SoftwareUpdate/publicKey", m_key.publicKey);
        QStringList reports;
        auto manager = runUpdate(m_zipBytes, qmtest::signFile(m_key, m_zip), QByteArray(), reports, "/update.zip",
                                 false);
        // Removed before comparing, because a failing QCOMPARE returns at once and would leave the
        // key in place for later cases.
        QSettings().remove("SoftwareUpdate/publicKey");
        // value() on the last index gives an empty string instead of failing when nothing was
        // reported.
        QCOMPARE(reports.value(reports.size() - 1), QString("updateFailed PatchFormatError archive signature invalid"));
    }

    // The installed tree's Resources/update-key is the key; anything else in
    // its place is no key at all, and no archive passes.
    void shippedKeyFile_data() {
        // A null array means no file is written at all, which differs from the empty array of the
        // "empty" row.
        QTest::addColumn<QByteArray>("content");  // null: no file
        QTest::addColumn<QByteArray>("key");

        // A trailing line end is tolerated; the expected key is the base64 text without it.
        QTest::newRow("the key, with a line end") << m_key.publicKey + "\n" << m_key.publicKey;
        QTest::newRow("no file") << QByteArray() << QByteArray();
        QTest::newRow("empty") << QByteArray("") << QByteArray();
        QTest::newRow("not base64") << QByteArray("not*a*key") << QByteArray();
        // Well-formed base64 of 31 bytes, one short of an Ed25519 public key's 32.
        QTest::newRow("31 bytes") << QByteArray(31, 'k').toBase64() << QByteArray();
        QTest::newRow("the key twice") << m_key.publicKey + m_key.publicKey << QByteArray();
        // Extra text after a valid first line invalidates the whole file.
        QTest::newRow("the key, then more") << m_key.publicKey + "\n" + QByteArray(4096, 'A') << QByteArray();
    }

    void shippedKeyFile() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, key);

        // Each row uses its own folder named after its data tag, so a key file written by an
        // earlier row cannot leak into a later one.
        const QString bundle = m_work.filePath(QStringLiteral("installed-%1").arg(QTest::currentDataTag()));
        QDir().mkpath(bundle + "/Resources");
        if (!content.isNull())
            QVERIFY(qmtest::writeFile(bundle + "/Resources/update-key", content));
        // makersPublicKey is expected to return the key text, or an empty array for anything it
        // rejects.
        QCOMPARE(SoftwareUpdate::detail::makersPublicKey(bundle), key);
    }

    // A genuine signed archive of another release offered under the feed's
    // version: the bundle's own version decides, before anything is handed over.
    void bundleVersion_data() {
        // The version file's text; the feed always offers 3.2, and the running version is 3.1.
        QTest::addColumn<QByteArray>("version");  // null: no version file
        QTest::addColumn<QString>("failure");     // empty: ready to install

        QTest::newRow("the offered version") << QByteArray("3.2\n") << QString();
        // "3.2.0" is expected to equal "3.2", so trailing zero components do not count.
        QTest::newRow("the same version, written longer") << QByteArray("3.2.0") << QString();
        QTest::newRow("an older release offered as newer")
            << QByteArray("3.0\n") << "updateFailed PatchFormatError bundle version 3.0, offered as 3.2";
        // A bundle equal to the running version is refused just like an older one.
        QTest::newRow("the running version offered as newer")
            << QByteArray("3.1") << "updateFailed PatchFormatError bundle version 3.1, offered as 3.2";
        QTest::newRow("no version file") << QByteArray() << "updateFailed PatchFormatError bundle without a version";
        QTest::newRow("empty version file") << QByteArray("\n") << "updateFailed PatchFormatError bundle without a version";
    }

    void bundleVersion() {
        QFETCH(QByteArray, version);
        QFETCH(QString, failure);

        const QString stage = m_work.filePath("version-stage");
        // The stage is rebuilt for each row, so a version file from an earlier row cannot survive
        // into the "no version file" row.
        QDir(stage).removeRecursively();
        QVERIFY(qmtest::writeFile(stage + "/audrel/bin/audrel", "#!/bin/sh\n"));
        if (!version.isNull())
            QVERIFY(qmtest::writeFile(stage + "/audrel/Resources/version", version));
        const QString zip = m_work.filePath("version.zip");
        QVERIFY(qmtest::packFolder(stage, "audrel", zip, "zip"));
        QStringList reports;
        // The archive is genuinely signed with m_key, so only the bundle's own version can cause
        // the refusal.
        auto manager = runUpdate(qmtest::readFile(zip), qmtest::signFile(m_key, zip), QByteArray(), reports);
        if (failure.isEmpty()) {
            // Success checks only that the manager reached ReadyState.
            QCOMPARE(manager->state(), Manager::ReadyState);
        } else {
            QCOMPARE(reports.value(reports.size() - 1), failure);
            QCOMPARE(manager->state(), Manager::NoUpdateState);
            // A refused bundle also leaves no update folder behind.
            QVERIFY(!QFileInfo::exists(SoftwareUpdate::detail::tempDirectory()));
        }
    }

    // A reader that reports an error text and then a failing result ends the
    // update once, with the text.
    void oneFailurePerRun_data() {
        // An empty failure text means the report may be anything except the reader's bare result
        // code.
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<QString>("failure");

        // A stored entry whose bytes no longer match its CRC: the reader says so, then fails.
        QByteArray crcError = qmtest::runTool(
            "python3", {"-c", "import io,sys,zipfile\n"
                              "b=io.BytesIO()\n"
                              "z=zipfile.ZipFile(b,'w',zipfile.ZIP_STORED)\n"
                              "z.writestr('audrel/notes.txt',b'hello world')\n"
                              "z.close()\n"
                              "sys.stdout.buffer.write(b.getvalue().replace(b'hello world',b'hello World'))\n"});
        // The archive is built with python3's zipfile module, without compression, and "hello
        // world" is then replaced by "hello World" in the raw bytes. The length and offsets stay
        // the same, but the stored CRC no longer matches the contents.
        QVERIFY(!crcError.isEmpty());
        // Here the reader reports its own text first and then a failing result; only the text is
        // expected to reach the report.
        QTest::newRow("reader's text, then its result") << crcError << QString();
        // Bytes that are no zip at all give only a result code, so that code is the expected text.
        QTest::newRow("no archive at all: the result alone") << QByteArray("not a zip") << "zip code 4";
    }

    void oneFailurePerRun() {
        QFETCH(QByteArray, served);
        QFETCH(QString, failure);

        const QString file = m_work.filePath("served");
        // The served bytes are written to a file only so openssl can sign them; a valid signature
        // lets the bytes reach unpacking.
        QVERIFY(qmtest::writeFile(file, served));
        QStringList reports;
        auto manager = runUpdate(served, qmtest::signFile(m_key, file), QByteArray(), reports);
        // Let the worker's result, which comes after the first failure, reach the manager.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        const QStringList failures = reports.filter("updateFailed");
        // Exactly one failure, whatever the reader did afterwards.
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures[0].startsWith("updateFailed DecompressError "), qPrintable(failures[0]));
        if (!failure.isEmpty())
            QCOMPARE(failures[0], "updateFailed DecompressError " + failure);
        else
            QVERIFY2(!failures[0].contains("zip code"), qPrintable(failures[0]));
    }

    // Before its signature is checked, no more of an archive reaches the disk
    // than the feed declares, and nothing but a web address is fetched.
    void archiveBounds_data() {
        // "endless" streams a body with no end; "long" announces a Content-Length far beyond what
        // the feed declares; "none" starts no server and takes the address from the url column.
        QTest::addColumn<QString>("server");      // "endless", "long" (Content-Length past the declared one), "none"
        QTest::addColumn<QString>("url");         // for "none"
        QTest::addColumn<QByteArray>("length");   // declared in the feed
        QTest::addColumn<QString>("failure");

        const QString tooLarge = "updateFailed PatchFormatError archive larger than 1048576 bytes";
        // The declared length is 1048576 bytes, 1 MiB, and the expected message repeats that
        // bound.
        QTest::newRow("endless body") << "endless" << "" << QByteArray("1048576") << tooLarge;
        // The "long" server claims 1073741824 bytes, 1 GiB, well past the declared 1 MiB.
        QTest::newRow("Content-Length past the declared length") << "long" << "" << QByteArray("1048576") << tooLarge;
        const QString refused = "updateFailed AutoUrlError archive address refused";
        QTest::newRow("file:///dev/zero") << "none" << "file:///dev/zero" << QByteArray() << refused;
        // Upper-case schemes are refused as well, even with a declared length.
        QTest::newRow("FILE: in capitals") << "none" << "FILE:///dev/zero" << QByteArray("10") << refused;
        QTest::newRow("ftp") << "none" << "ftp://127.0.0.1/update.zip" << QByteArray() << refused;
        // "http:update.zip" parses with a scheme but no host, and is refused.
        QTest::newRow("no host") << "none" << "http:update.zip" << QByteArray() << refused;
    }

    // Builds its own manager rather than using runUpdate, because the archive address is set per
    // row and no key is given: every row is expected to fail before the signature would be
    // checked.
    void archiveBounds() {
        QFETCH(QString, server);
        QFETCH(QString, url);
        QFETCH(QByteArray, length);
        QFETCH(QString, failure);

        std::unique_ptr<qmtest::EndlessHttpServer> endless;
        if (server != "none") {
            // The constructor argument is the Content-Length the server announces; an empty one
            // gives the endless body.
            endless = std::make_unique<qmtest::EndlessHttpServer>(server == "long" ? "1073741824" : "");
            url = endless->url("/update.zip");
        }
        // The feed carries a fixed signature text, no MD5 and the row's declared length.
        m_server->serve("/appcast.xml", 200, qmtest::updateFeed({"3.2", url, "zip", "c2ln", {}}, length));
        Manager manager("audrel", "Audrel", "3.1", m_server->url("/appcast.xml"), *m_context, m_pool);
        QStringList reports;
        connect(&manager, &Manager::updateFailed, &manager, [&reports](Manager::Error error, const QString& text) {
            reports << "updateFailed " + key(error) + " " + text;
        });
        manager.check(false);
        QVERIFY(QTest::qWaitFor([&] { return manager.state() == Manager::UpdateAvailableState; }, 60000));
        manager.download();
        // The largest file the update folder held while the download ran.
        qint64 largest = 0;
        // qWaitFor calls the lambda again and again, and each call samples the sizes of the files
        // in the update folder, so largest is the biggest size seen at a sample; growth between
        // two samples is not seen.
        const bool ended = QTest::qWaitFor(
            [&] {
                const QDir folder(SoftwareUpdate::detail::tempDirectory());
                for (const QFileInfo& file : folder.entryInfoList(QDir::Files))
                    largest = qMax(largest, file.size());
                return manager.state() == Manager::NoUpdateState;
            },
            60000);
        QVERIFY(ended);
        // The failure must be the only report, so no second failure follows it.
        QCOMPARE(reports, QStringList{failure});
        // Nothing larger than the declared 1048576 bytes may ever have reached the disk.
        QVERIFY2(largest <= 1048576, qPrintable(QString::number(largest)));
        QVERIFY(!QFileInfo::exists(SoftwareUpdate::detail::tempDirectory()));
        if (endless)
            QVERIFY2(endless->sent() < (256 << 20), qPrintable(QString::number(endless->sent())));
    }

    void downloadFailure() {
        QStringList reports;
        // Only /update.zip and /appcast.xml are served here, so the feed points at an address the
        // server has no content for.
        auto manager = runUpdate(QByteArray(), QByteArray("c2ln"), QByteArray(), reports, "/missing.zip");
        QCOMPARE(reports.value(reports.size() - 1), QString("updateFailed NetworkError code unknown"));
        // A failed download must not also report a completed one.
        QVERIFY(!reports.contains("downloadCompleted"));
    }

    // The unpacked bundle is found under the application's id or its name; the
    // new copy is started from its bin folder, pointed at the installed bundle.
    void install_data() {
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<QStringList>("reports");

        // Both rows expect the same hand-over; only the archive's top folder name differs.
        QTest::newRow("named after the id") << "audrel" << handedOverReports();
        QTest::newRow("named after the name") << "Audrel" << handedOverReports();
        // Refused once unpacked, before "Ready to Install".
        QTest::newRow("neither") << "other" << QStringList();
    }

    void install() {
        QFETCH(QString, bundle);
        QFETCH(QStringList, reports);

        const QString stage = m_work.filePath("install-stage");
        // Rebuilt for each row, so the previous row's bundle folder is gone before packing.
        QDir(stage).removeRecursively();
        QVERIFY(qmtest::writeFile(stage + "/" + bundle + "/bin/audrel", "#!/bin/sh\n"));
        QVERIFY(qmtest::writeFile(stage + "/" + bundle + "/Resources/version", "3.2\n"));
        const QString zip = m_work.filePath("install.zip");
        QVERIFY(qmtest::packFolder(stage, bundle, zip, "zip"));

        QStringList seen;
        auto manager = runUpdate(qmtest::readFile(zip), qmtest::signFile(m_key, zip), QByteArray(), seen);
        if (reports.isEmpty()) {
            // The refusal happens after unpacking but before ReadyState, so the manager ends in
            // NoUpdateState.
            QCOMPARE(seen.value(seen.size() - 1), QString("updateFailed PatchFormatError no bundle in the archive"));
            QCOMPARE(manager->state(), Manager::NoUpdateState);
            return;
        }
        QCOMPARE(manager->state(), Manager::ReadyState);
        // Prepared only: nothing is started while the test runs.
        manager->setShellBehavior(Manager::CallOnQuit);
        connect(manager.get(), &Manager::quitRequested, manager.get(), [&seen] { seen << "quitRequested"; });
        // Cleared so only the reports caused by install() are compared.
        seen.clear();
        manager->install();
        QCOMPARE(seen, reports);
        // In every row that reaches this point reports equals handedOverReports, so the update
        // folder must still exist after install(), since the new copy is started from inside it.
        QCOMPARE(QFileInfo::exists(SoftwareUpdate::detail::tempDirectory()), reports == handedOverReports());
    }

    // What leaves the machine names no folder of the user.
    void withoutUserFolders_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");

        const QString update = SoftwareUpdate::detail::tempDirectory();
        const QString home = QDir::homePath();
        // The update folder's path is replaced by "<update folder>".
        QTest::newRow("update folder") << "can't open " + update + "/x/audrel/bin"
                                       << "can't open <update folder>/x/audrel/bin";
        // The home folder's path is replaced by "~".
        QTest::newRow("home folder") << "can't write " + home + "/Audrel/bin/audrel"
                                     << "can't write ~/Audrel/bin/audrel";
        QTest::newRow("both") << home + "/a, " + update + "/b" << "~/a, <update folder>/b";
        // Replacement also works inside quotes and when the home path ends the text.
        QTest::newRow("quoted, at the end") << "'" + home + "', " + home << "'~', ~";
        // home + "2" is a different folder, so only a whole path component is replaced and this
        // text stays as it is.
        QTest::newRow("a sibling of the home folder") << home + "2/x" << home + "2/x";
        // Text naming no folder is left unchanged.
        QTest::newRow("no folder") << "zip code 2" << "zip code 2";
    }

    void withoutUserFolders() {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        // withoutUserFolders is a pure text transformation, so it is tested without a manager.
        QCOMPARE(SoftwareUpdate::detail::withoutUserFolders(text), sent);
    }

private:
    // Serves the feed and the archive, checks, downloads and waits until the
    // update is ready or has failed.
    std::unique_ptr<Manager> runUpdate(const QByteArray& served, const QByteArray& signature, const QByteArray& md5,
                                       QStringList& reports, const QString& archivePath = "/update.zip",
                                       bool testKey = true) {
        // /update.zip is always served with the given bytes, even when archivePath points
        // elsewhere, as in downloadFailure.
        m_server->serve("/update.zip", 200, served);
        // The feed offers 3.2 while the manager runs as 3.1, so each check finds an update.
        m_server->serve("/appcast.xml", 200,
                        qmtest::updateFeed({"3.2", m_server->url(archivePath), "zip", signature, md5}));
        auto manager = std::make_unique<Manager>("audrel", "Audrel", "3.1", m_server->url("/appcast.xml"), *m_context,
                                                 m_pool);
        // The test key stands in place of the key shipped with the installed tree;
        // settingsKeyIgnored turns it off.
        if (testKey)
            manager->setPublicKey(m_key.publicKey);
        Manager* raw = manager.get();
        // The lambdas capture the raw pointer, which stays valid after the unique_ptr is moved out
        // to the caller; using raw as the connection context disconnects them when the manager is
        // destroyed.
        connect(raw, &Manager::stateChanged, raw, [&reports, raw] { reports << key(raw->state()); });
        connect(raw, &Manager::downloadCompleted, raw, [&reports] { reports << "downloadCompleted"; });
        connect(raw, &Manager::extractCompleted, raw, [&reports] { reports << "extractCompleted"; });
        connect(raw, &Manager::updateFailed, raw, [&reports](Manager::Error error, const QString& description) {
            reports << "updateFailed " + key(error) + " " + description;
        });
        raw->check(false);
        // If the check never finds the update, the caller gets the manager with whatever reports
        // came in, and its comparison fails.
        if (!QTest::qWaitFor([raw] { return raw->state() == Manager::UpdateAvailableState; }, 60000))
            return manager;
        raw->download();
        const bool ended = QTest::qWaitFor(
            [raw] { return raw->state() == Manager::ReadyState || raw->state() == Manager::NoUpdateState; }, 60000);
        // The marker makes an expected sequence fail visibly rather than seem complete when
        // neither end state came.
        if (!ended)
            reports << "<no end>";
        return manager;
    }

    static QStringList handedOverReports() { return {"InstallingState", "quitRequested"}; }

    // The one folder the archive was unpacked into.
    static QString unpackedFolder() {
        const QDir update(SoftwareUpdate::detail::tempDirectory());
        const QStringList folders = update.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // More than one folder, or none, gives a null string, and paths built on it point to
        // nothing.
        return folders.size() == 1 ? update.filePath(folders[0]) : QString();
    }

    // Each temporary folder is removed when the test object is destroyed.
    QTemporaryDir m_settingsFolder;
    QTemporaryDir m_dataFolder;
    QTemporaryDir m_work;
    qmtest::SigningKey m_key;
    qmtest::SigningKey m_otherKey;
    QString m_zip;
    QByteArray m_zipBytes;
    std::unique_ptr<quillmark::http::HttpApplicationContext> m_context;
    // Shared because each Manager is handed the pool by pointer and may keep it.
    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;
    std::unique_ptr<LoopbackHttpServer> m_server;
};

// A guiless main is enough, because this test shows no widgets.
QTEST_GUILESS_MAIN(UpdateStepsTest)
#include "update_steps_test.moc"
