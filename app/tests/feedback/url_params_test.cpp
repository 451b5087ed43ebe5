/*
 * Checks Feedback::UrlParams, a process-wide instance that initialize builds from a source name
 * and a language, through the locale it derives and the query parameters addParams appends to a
 * URL. Each initialize call replaces the instance, so every slot sets up its own before reading
 * it. main fixes LC_ALL before the QCoreApplication exists, so the empty-language row sees a known
 * system locale. The addParams rows switch the working folder to a temporary one, with or without
 * a portable marker file, and the package parameter follows that file.
 */
#include "feedback/url_params.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Feedback::UrlParams;

// The system locale the empty language falls back to; Qt reads it from the
// environment, so main sets it before anything asks.
static const char systemLocale[] = "sv_SE.UTF-8";

class UrlParamsTest : public QObject {
    Q_OBJECT

private slots:
    // Must stay the first slot: QtTest runs slots in declaration order, and every later slot calls
    // initialize.
    void noInstanceBeforeInitialize() { QVERIFY(UrlParams::instance() == nullptr); }

    // The expected locales are taken as they stand: de_DE and pt_BR are cut at the underscore and
    // es-mx at the hyphen, while PT-BR, zh-cn and zh-TW stay whole.
    void locale_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");

        QTest::newRow("two letters") << "fr" << "fr";
        QTest::newRow("system name cut") << "de_DE" << "de";
        QTest::newRow("regional variant with underscore cut") << "pt_BR" << "pt";
        QTest::newRow("regional variant kept whole, case kept") << "PT-BR" << "PT-BR";
        QTest::newRow("zh-cn whole") << "zh-cn" << "zh-cn";
        QTest::newRow("zh-TW whole") << "zh-TW" << "zh-TW";
        QTest::newRow("other regional variant cut") << "es-mx" << "es";
        // The empty language falls back to the sv_SE.UTF-8 set in main, which is cut to sv.
        QTest::newRow("empty takes the system locale") << "" << "sv";
    }

    void locale() {
        QFETCH(QString, language);
        QFETCH(QString, locale);
        // Each row initializes again, so the instance read below reflects only this row's
        // language.
        UrlParams::initialize("tollan", language);
        QCOMPARE(UrlParams::instance()->locale(), locale);
        QCOMPARE(UrlParams::instance()->source(), QStringLiteral("tollan"));
    }

    void addParams_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("portable");
        QTest::addColumn<QString>("expected");

        // Source plus locale, the same pair that the one-argument call in
        // invokableWithDefaultOptions produces.
        const int defaults = UrlParams::SourceOption | UrlParams::LocaleOption;
        const int all = 63;
        QTest::newRow("page without query")
            << "de" << "http://site.test/page" << defaults << false << "http://site.test/page?source=tollan&redirect-locale=de";
        QTest::newRow("page with query")
            << "de" << "http://site.test/page?a=1" << defaults << false
            << "http://site.test/page?a=1&source=tollan&redirect-locale=de";
        // English, whether given as en or as en_US, is expected to add no redirect-locale
        // parameter, which leaves only the source.
        QTest::newRow("en dropped") << "en" << "http://site.test/page" << defaults << false << "http://site.test/page?source=tollan";
        QTest::newRow("en_US dropped") << "en_US" << "http://site.test/page" << defaults << false
                                       << "http://site.test/page?source=tollan";
        // A source parameter already in the URL is kept and not repeated, and only the locale is
        // appended.
        QTest::newRow("source already there")
            << "de" << "http://site.test/page?source=x" << defaults << false << "http://site.test/page?source=x&redirect-locale=de";
        // The presence check matches any parameter ending in source=, so ui_source=x also stops
        // the source parameter from being added.
        QTest::newRow("longer name ending in source= counts")
            << "de" << "http://site.test/page?ui_source=x" << int(UrlParams::SourceOption) << false
            << "http://site.test/page?ui_source=x";
        // With English and only the locale option nothing is added, and the URL comes back without
        // any ? at all.
        QTest::newRow("nothing collected") << "en" << "http://site.test/page" << int(UrlParams::LocaleOption) << false
                                           << "http://site.test/page";
        QTest::newRow("no option") << "de" << "http://site.test/page" << 0 << false << "http://site.test/page";
        // The locale is passed on in the case given, zh-tw, not in the zh-TW form of the locale
        // rows.
        QTest::newRow("locale alone") << "zh-tw" << "http://site.test/a" << int(UrlParams::LocaleOption) << false
                                      << "http://site.test/a?redirect-locale=zh-tw";
        // The expected text names x64, so addParams skips these rows on other CPUs; package reads
        // portable only when a portable file sits in the working folder.
        QTest::newRow("all six, installer")
            << "fr" << "http://site.test/get" << all << false
            << "http://site.test/get?source=tollan&redirect-locale=fr&os=linux&architecture=x64&package=installer&download=true";
        QTest::newRow("all six, portable")
            << "fr" << "http://site.test/get" << all << true
            << "http://site.test/get?source=tollan&redirect-locale=fr&os=linux&architecture=x64&package=portable&download=true";
        // Any ? in the URL, even one after the fragment marker, makes the parameter join with &,
        // which gives ?&download=true.
        QTest::newRow("a ? anywhere joins with &")
            << "de" << "http://site.test/#frag?" << int(UrlParams::DownloadOption) << false
            << "http://site.test/#frag?&download=true";
    }

    void addParams() {
        QFETCH(QString, language);
        QFETCH(QString, url);
        QFETCH(int, options);
        QFETCH(bool, portable);
        QFETCH(QString, expected);

        // Only rows that ask for the architecture depend on the CPU; every other row runs
        // anywhere.
        if (QSysInfo::currentCpuArchitecture() != QLatin1String("x86_64") && (options & UrlParams::ArchitectureOption))
            QSKIP("the expected texts name an x86-64 machine");
        // The temporary folder becomes the working folder, so the portable marker, or its absence,
        // is what the code under test finds there.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        if (portable) {
            QFile marker(folder.filePath("portable"));
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
        // The old working folder is restored before comparing: a failing QCOMPARE returns at once,
        // and the process would be left in a folder that QTemporaryDir then deletes.
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));

        UrlParams::initialize("tollan", language);
        const QString result = UrlParams::instance()->addParams(url, UrlParams::Options(options));
        QVERIFY(QDir::setCurrent(saved));
        QCOMPARE(result, expected);
    }

    // QML and queued callers reach it through the meta-object, also with the one-argument form.
    void invokableWithDefaultOptions() {
        UrlParams::initialize("tollan", "it");
        QString result;
        // moc registers a separate one-argument signature for a defaulted parameter, so this
        // lookup by name succeeds and the result shows the default options.
        QVERIFY(QMetaObject::invokeMethod(UrlParams::instance(), "addParams", Q_RETURN_ARG(QString, result),
                                          Q_ARG(QString, "http://site.test")));
        QCOMPARE(result, QStringLiteral("http://site.test?source=tollan&redirect-locale=it"));
    }

    // The language is fixed at initialisation: only a new instance changes it.
    void initializeReplacesTheInstance() {
        UrlParams::initialize("first", "de");
        // A QPointer turns null when its object is destroyed, so the check below proves the old
        // instance was deleted and not merely replaced.
        QPointer<UrlParams> first = UrlParams::instance();
        UrlParams::initialize("second", "fr");
        QVERIFY(first.isNull());
        QCOMPARE(UrlParams::instance()->addParams("u"), QStringLiteral("u?source=second&redirect-locale=fr"));
    }
};

int main(int argc, char** argv) {
    // Set before the QCoreApplication exists, because Qt reads the system locale from the
    // environment and the empty-language row expects sv.
    qputenv("LC_ALL", systemLocale);
    QCoreApplication application(argc, argv);
    UrlParamsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "url_params_test.moc"
