/*
 * Tests ApplicationFinder against a per-user native settings store where each version of an
 * application keeps its folder under "<app>/<version>/Directory". Before each test or data row,
 * init empties the store. record() then creates a folder inside a temporary directory and writes
 * its path under a version, and deleting that folder afterwards leaves an entry that points
 * nowhere. The checks cover what commitAppLaunch writes for the version set in initTestCase, every
 * version find lists, and which version findLastExistingVerstionOf picks.
 */
#include "feedback/application_finder.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "private_settings.h"

using Feedback::AppSearchResult;
using Feedback::ApplicationFinder;

namespace {

// A new handle on each call. Values written through one handle are read back through the next,
// because they share the same format, scope and names.
QSettings registry() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "feedback.test", "ApplicationDirectories");
}

// "version=folder" pairs of what was found, in the order found.
QStringList pairs(const std::vector<AppSearchResult>& results) {
    // An entry with no directory gives "version=" with nothing after it, which is how the "4.0="
    // entry below is matched.
    QStringList list;
    for (const AppSearchResult& result : results)
        list << result.version + "=" + result.directory;
    return list;
}

}  // namespace

class ApplicationFinderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Every folder() path lies inside this temporary directory, so nothing can run without it.
        QVERIFY(m_folders.isValid());
        QVERIFY(m_settings.use("Audrel"));
        QCoreApplication::setApplicationVersion("3.0.1.936");
    }

    // Runs before every test function and before every data row, so entries written for one row
    // never reach the next.
    void init() { registry().clear(); }

    // A second start of the same version from another folder takes the entry over.
    void launchRecordsTheExecutableFolder() {
        // The preset folder must be overwritten by the executable's folder. The "Other" entry must
        // survive untouched, and the second commit must leave a single result for the version.
        registry().setValue("Audrel/3.0.1.936/Directory", folder("earlier copy"));
        registry().setValue("Other/1.0/Directory", folder("other"));
        ApplicationFinder::commitAppLaunch();
        ApplicationFinder::commitAppLaunch();

        QCOMPARE(registry().value("Audrel/3.0.1.936/Directory").toString(), QCoreApplication::applicationDirPath());
        QCOMPARE(pairs(ApplicationFinder::find("Audrel")),
                 QStringList{"3.0.1.936=" + QCoreApplication::applicationDirPath()});
        QCOMPARE(pairs(ApplicationFinder::find("Other")), QStringList{"1.0=" + folder("other")});
    }

    void findListsEveryVersion() {
        record("2.0", "two");
        record("2.5", "gone");
        record("3.0", "three");
        // The folder is removed but its entry stays, and find still lists it: find does not
        // require the folder to exist.
        QVERIFY(QDir(folder("gone")).removeRecursively());
        // A version with only an unrelated key is still listed, with an empty directory.
        registry().setValue("Audrel/4.0/Other", "no folder recorded");

        QStringList found = pairs(ApplicationFinder::find("Audrel"));
        // Sorted because this test does not assert the order in which find returns versions.
        found.sort();
        QCOMPARE(found, (QStringList{"2.0=" + folder("two"), "2.5=" + folder("gone"), "3.0=" + folder("three"), "4.0="}));
        // A differently cased application name finds nothing, and neither does the search for the
        // last existing version.
        QVERIFY(ApplicationFinder::find("audrel").empty());
        QVERIFY(ApplicationFinder::find("Nothing").empty());
        QVERIFY(!ApplicationFinder::findLastExistingVerstionOf("audrel"));
    }

    void lastExisting_data() {
        QTest::addColumn<QStringList>("recorded");  // version=folder; "-" marks a deleted folder, "" none recorded
        QTest::addColumn<QString>("expected");      // version=folder; empty for no result

        QTest::newRow("newer one's folder deleted") << QStringList{"3.0=old", "3.1=-new"} << "3.0=old";
        // Versions compare part by part as numbers. As text, "9.0" would sort after "10.0" and
        // win.
        QTest::newRow("numbers, not text") << QStringList{"9.0=nine", "10.0=ten"} << "10.0=ten";
        QTest::newRow("four numbers") << QStringList{"3.0.1.936=a", "3.0.1.1000=b", "3.0.0.2000=c"} << "3.0.1.1000=b";
        QTest::newRow("equal versions, first listed wins") << QStringList{"3.0=first", "3.0.0=second"} << "3.0=first";
        // A version without a recorded folder is not treated as deleted, so it can be the answer.
        QTest::newRow("no folder recorded counts as the current one") << QStringList{"1.0=one", "2.0="} << "2.0=";
        QTest::newRow("every folder deleted") << QStringList{"1.0=-a", "2.0=-b"} << "";
        QTest::newRow("nothing recorded") << QStringList{} << "";
    }

    void lastExisting() {
        QFETCH(QStringList, recorded);
        QFETCH(QString, expected);
        // Decoding, for example: "3.1=-new" gives version 3.1 and name "new", and the folder is
        // created and then deleted. "2.0=" writes only an Other key.
        for (const QString& entry : recorded) {
            const QString version = entry.section('=', 0, 0);
            QString name = entry.section('=', 1);
            if (name.isEmpty()) {
                registry().setValue("Audrel/" + version + "/Other", 1);
                continue;
            }
            const bool deleted = name.startsWith('-');
            name.remove('-');
            record(version, name);
            if (deleted)
                QVERIFY(QDir(folder(name)).removeRecursively());
        }

        const std::optional<AppSearchResult> last = ApplicationFinder::findLastExistingVerstionOf("Audrel");
        if (expected.isEmpty()) {
            QVERIFY(!last);
            return;
        }
        QVERIFY(last);
        const QString name = expected.section('=', 1);
        QCOMPARE(last->version, expected.section('=', 0, 0));
        // An empty expected name means no directory at all, which is not the same as the temporary
        // directory's own path.
        QCOMPARE(last->directory, name.isEmpty() ? QString() : folder(name));
    }

private:
    QString folder(const QString& name) const { return m_folders.filePath(name); }

    // The folder is created before its entry is written, so the entry always names a folder that
    // exists until a row deletes it.
    void record(const QString& version, const QString& name) {
        QVERIFY(QDir().mkpath(folder(name)));
        registry().setValue("Audrel/" + version + "/Directory", folder(name));
    }

    PrivateSettings m_settings;
    // Declared after m_settings, so it is destroyed first and takes every folder created by
    // record() with it.
    QTemporaryDir m_folders;
};

QTEST_GUILESS_MAIN(ApplicationFinderTest)
#include "application_finder_test.moc"
