// The output choices: what a start reads from the store and writes back, and
// what each change writes.

#include "converter/viewmodel/settings.h"

#include <memory>

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include "converter_fixtures.h"
#include "gui/list_model_with_index.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "softwareupdate/manager.h"

using ViewModel::Settings;

namespace {

// Only these keys are reported by storedValues, in this order, so each expected store list names
// path, format, quality and then the beta switch; the older "Download/outputPath" key is never
// reported even when a row stores it.
const QStringList storeKeys = {"Settings/path", "Settings/format", "Settings/quality", "Settings/betaAccessEnabled"};

// The store's front-end keys that hold a value, as "key=value".
QStringList storedValues() {
    // Keys with no value are skipped, so a missing key and a key holding an empty string give
    // different lists; each value is read back as a string, so the stored beta switch would show
    // as "true".
    QSettings settings;
    QStringList values;
    for (const QString& key : storeKeys) {
        if (settings.contains(key))
            values << key + "=" + settings.value(key).toString();
    }
    return values;
}

}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    // The default output folder sits under the private home, and one HTTP context with a
    // one-request pool is made here for every manager that makeManager builds.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        m_musicFolder = m_home.file("Music/Audrel");
        m_context =
            std::make_unique<quillmark::http::HttpApplicationContext>(boost::function<void(boost::exception_ptr)>());
        m_pool.reset(new quillmark::http::HttpRequestsPool(*m_context, 1));
    }

    // Qt Test calls this before each test function and each data row, so no row sees values a
    // previous one wrote.
    void init() { qmtest::PrivateHome::clearSettings(); }

    // The pool was built over the context, so it is released first.
    void cleanupTestCase() {
        m_pool.reset();
        m_context.reset();
    }

    // "@music" stands for the default output folder.
    void start_data() {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QStringList>("storedAfter");

        // A start with an empty store writes the default folder and row 0 for both format and
        // quality.
        QTest::newRow("first start") << QVariantMap{} << "@music" << int(Settings::MP3Format)
                                     << int(Settings::OriginalQuality)
                                     << QStringList{"Settings/path=@music", "Settings/format=0", "Settings/quality=0"};
        QTest::newRow("only the older output path")
            << QVariantMap{{"Download/outputPath", "/srv/old"}} << "/srv/old" << 0 << 0
            << QStringList{"Settings/path=/srv/old", "Settings/format=0", "Settings/quality=0"};
        QTest::newRow("own path before the older one")
            << QVariantMap{{"Download/outputPath", "/srv/old"}, {"Settings/path", "/srv/new"}} << "/srv/new" << 0 << 0
            << QStringList{"Settings/path=/srv/new", "Settings/format=0", "Settings/quality=0"};
        QTest::newRow("stored empty path")
            << QVariantMap{{"Settings/path", ""}} << "@music" << 0 << 0
            << QStringList{"Settings/path=@music", "Settings/format=0", "Settings/quality=0"};
        QTest::newRow("stored rows")
            << QVariantMap{{"Settings/format", "2"}, {"Settings/quality", "3"}} << "@music"
            << int(Settings::OGGFormat) << int(Settings::LowQuality)
            << QStringList{"Settings/path=@music", "Settings/format=2", "Settings/quality=3"};
        // Row 7 is out of range: the choices read as row 0, but nothing is written, so the store
        // keeps 7.
        QTest::newRow("row 7: no selection, nothing written")
            << QVariantMap{{"Settings/format", "7"}, {"Settings/quality", "7"}} << "@music"
            << int(Settings::MP3Format) << int(Settings::OriginalQuality)
            << QStringList{"Settings/path=@music", "Settings/format=7", "Settings/quality=7"};
        // "x" reads as 0, and 0 is written back over it.
        QTest::newRow("not a number reads 0")
            << QVariantMap{{"Settings/format", "x"}} << "@music" << 0 << 0
            << QStringList{"Settings/path=@music", "Settings/format=0", "Settings/quality=0"};
    }

    // The inner block ends the writing QSettings before the Settings under test reads the store.
    void start() {
        QFETCH(QVariantMap, stored);
        QFETCH(QString, path);
        QFETCH(int, format);
        QFETCH(int, quality);
        QFETCH(QStringList, storedAfter);
        {
            QSettings settings;
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        // The placeholder is swapped in the path and in the expected store lines alike, so
        // "Settings/path=@music" becomes the path of Music/Audrel under this run's home.
        path.replace("@music", m_musicFolder);
        storedAfter.replaceInStrings("@music", m_musicFolder);

        auto manager = makeManager();
        Settings settings(manager);
        QCOMPARE(settings.path(), path);
        QCOMPARE(int(settings.format()), format);
        QCOMPARE(int(settings.quality()), quality);
        // The beta switch is off without a stored key, and the expected lists show that a start
        // does not write it.
        QCOMPARE(settings.isBetaAccessEnabled(), false);
        QCOMPARE(storedValues(), storedAfter);
        QCOMPARE(settings.formatList()->list(), (QStringList{"MP3", "M4A", "OGG"}));
        QCOMPARE(settings.qualityList()->list(), (QStringList{"Original", "High \u00b7 320 kbps",
                                                              "Medium \u00b7 256 kbps", "Low \u00b7 128 kbps"}));
        // The folder is made by the first conversion, not here.
        QVERIFY(!QFileInfo::exists(m_musicFolder));
    }

    void setPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a folder") << "/srv/out" << "/srv/out";
        QTest::newRow("empty: the default") << "" << "@music";
        // Setting the folder already shown still emits pathChanged once and writes the key.
        QTest::newRow("unchanged: written again") << "@music" << "@music";
    }

    void setPath() {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        path.replace("@music", m_musicFolder);
        shown.replace("@music", m_musicFolder);
        auto manager = makeManager();
        Settings settings(manager);
        // The key is removed after construction, so the check below proves that setPath itself
        // wrote it, even for the unchanged path.
        QSettings().remove("Settings/path");
        QSignalSpy changed(&settings, &Settings::pathChanged);

        settings.setPath(path);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(settings.path(), shown);
        QCOMPARE(QSettings().value("Settings/path").toString(), shown);
    }

    // The choices follow the list indexes: format index 2 gives OGG and quality index 1 gives
    // High, and each is stored as its row number in text.
    void chooseRows() {
        auto manager = makeManager();
        Settings settings(manager);
        QSignalSpy formatChanged(&settings, &Settings::formatChanged);
        QSignalSpy qualityChanged(&settings, &Settings::qualityChanged);

        settings.formatList()->setIndex(2);
        settings.qualityList()->setIndex(1);
        QCOMPARE(formatChanged.count(), 1);
        QCOMPARE(qualityChanged.count(), 1);
        QCOMPARE(settings.format(), Settings::OGGFormat);
        QCOMPARE(settings.quality(), Settings::HighQuality);
        QCOMPARE(QSettings().value("Settings/format").toString(), QString("2"));
        QCOMPARE(QSettings().value("Settings/quality").toString(), QString("1"));
    }

    // The switch emits and writes only on a real change; removing the key before setting true
    // again shows that an equal value writes nothing.
    void betaAccess() {
        auto manager = makeManager();
        Settings settings(manager);
        QSignalSpy changed(&settings, &Settings::betaAccessEnabledChanged);

        settings.setBetaAccessEnabled(false);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!QSettings().contains("Settings/betaAccessEnabled"));

        settings.setBetaAccessEnabled(true);
        QCOMPARE(changed.count(), 1);
        QVERIFY(manager->isBetaAccessEnabled());
        QCOMPARE(QSettings().value("Settings/betaAccessEnabled").toBool(), true);

        // The same value again writes nothing.
        QSettings().remove("Settings/betaAccessEnabled");
        settings.setBetaAccessEnabled(true);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!QSettings().contains("Settings/betaAccessEnabled"));

        // The stored switch reaches the manager at the next start.
        QSettings().setValue("Settings/betaAccessEnabled", true);
        // The Settings built at this start reads the stored switch and passes it to the new
        // manager.
        auto nextManager = makeManager();
        Settings next(nextManager);
        QVERIFY(nextManager->isBetaAccessEnabled());
        QVERIFY(next.isBetaAccessEnabled());
    }

private:
    // Each Settings under test gets its own manager over the context and pool made in
    // initTestCase, so this must not run after cleanupTestCase.
    QSharedPointer<SoftwareUpdate::Manager> makeManager() {
        return QSharedPointer<SoftwareUpdate::Manager>::create("audrel", "Audrel", "3.0.1",
                                                               "http://127.0.0.1:9/appcast.xml", *m_context, m_pool);
    }

    qmtest::PrivateHome m_home;
    // Where a start with no usable stored path points; these tests never create it.
    QString m_musicFolder;
    std::unique_ptr<quillmark::http::HttpApplicationContext> m_context;
    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;
};

// Qt Test builds the application and runs the private slots in order, with initTestCase first and
// cleanupTestCase last.
QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
