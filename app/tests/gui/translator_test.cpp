// The translator takes its catalogues from ../Resources/translation beside its
// executable and the system language from the environment, both fixed for a
// process: every case runs a copy of this program in a tree of its own (see
// CMakeLists.txt) with LANG set, as a probe that reports what it saw as JSON.
// Run with -vs, the probe's Qt Test log also shows the languageChanged that the
// constructor emits, before any spy can be connected.

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "base/log.h"
#include "gui/list_model_with_index.h"
#include "gui/translator.h"
#include "support/settings_folder.h"

using Gui::BaseTranslator;
using Gui::Translator;

namespace {

// Timeout in milliseconds (60 s) for both the ls listing and each probe run.
const int kWait = 60000;

// What a probe is told, through its environment.
const char* const outputVariable = "QM_PROBE_OUTPUT";
// Passed as the second argument of Translator::initialize, the "locale" option.
const char* const localeVariable = "QM_PROBE_LOCALE";
// Written to QSettings under "locale" before the translator starts, as a choice from an earlier
// run.
const char* const storedVariable = "QM_PROBE_STORED";
// A semicolon-separated list of "write:<code>" and "choose:<row text>" steps.
const char* const stepsVariable = "QM_PROBE_STEPS";

// The probe runs from <tree>/bin, so going two folders up reaches the folder that holds every
// tree. For example, X/main/bin/../../more cleans to X/more.
QString treeRoot(const QString& tree) {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../../" + tree);
}

// The fixture catalogues' languages under their own names.
const QHash<QString, QString> fixtureNames{{"de", "Deutsch"}, {"en", "English"}, {"zh_tw", "汉语"},
                                           {"fr", "Français"}, {"pt", "Português"}, {"zh", "中文（简体）"}};

// The tree's catalogues of the prefix, in the order the folder lists them, as
// ls gives it unsorted.
QStringList listedCodes(const QString& tree) {
    // A tree without a translation folder, such as "bare", yields no codes.
    const QString folder = treeRoot(tree) + "/Resources/translation";
    if (!QDir(folder).exists())
        return {};
    QProcess ls;
    // -U keeps the directory's own entry order instead of ls's alphabetical sort, because the
    // translator's rows are compared against this order.
    ls.start("ls", {"-U", folder});
    // A timeout yields a placeholder no code can equal, so the later comparison fails and shows
    // it.
    if (!ls.waitForFinished(kWait))
        return {"<ls failed>"};
    QStringList codes;
    const QStringList files = QString::fromUtf8(ls.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const QString& file : files) {
        // Only this prefix's catalogues count, with a two-letter code and an optional two-letter
        // region. Audrel_zh_TW.qm gives "zh_tw", while another module's Player_fr.qm gives
        // nothing.
        const QRegularExpressionMatch match = QRegularExpression("^Audrel_(\\w\\w(_\\w\\w)?)\\.qm$").match(file);
        if (match.hasMatch())
            codes << match.captured(1).toLower();
    }
    return codes;
}

QJsonArray toArray(const QStringList& list) {
    return QJsonArray::fromStringList(list);
}

}  // namespace

// The program as a probe: starts the translator as the application does, takes
// the steps it is given and writes what it finds.
class TranslatorProbe : public QObject {
    Q_OBJECT

private slots:
    // The stored setting and the log are set up before initialize so the translator reads the one
    // and writes its "Using locale" lines to the other. For "choose:", a row text not in the list
    // gives index -1.
    void run() {
        qmtest::nameTestApplication();
        if (qEnvironmentVariableIsSet(storedVariable))
            QSettings().setValue("locale", qEnvironmentVariable(storedVariable));
        Base::Log::initialize({});

        Translator::initialize("Audrel", qEnvironmentVariable(localeVariable));
        Translator* translator = Translator::instance();
        QSignalSpy changes(translator, &BaseTranslator::languageChanged);
        // section(':', 1) keeps everything after the first colon, so "choose:Deutsch" gives
        // "Deutsch".
        const QStringList steps = qEnvironmentVariable(stepsVariable).split(';', Qt::SkipEmptyParts);
        for (const QString& step : steps) {
            const QString argument = step.section(':', 1);
            if (step.startsWith("write:"))
                translator->setProperty("currentLanguage", argument);
            else if (step.startsWith("choose:"))
                translator->languageList()->setIndex(translator->languageList()->list().indexOf(argument));
        }

        Gui::ListModelWithIndex* list = translator->languageList();
        QSettings settings;
        QStringList usingLocale;
        QString logLine;
        // The file sink writes on a thread of its own; shutting down drains it.
        Base::Log::shutdown();
        // Each "Using locale " line adds the text after those 13 characters, so "... Using locale
        // de" gives "de". The last such line is kept whole for its format check.
        QFile log(Base::Log::logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(log.readAll()).split('\n')) {
            const int at = line.indexOf("Using locale ");
            if (at >= 0) {
                usingLocale << line.mid(at + 13);
                logLine = line;
            }
        }
        // Sorted so the comparison does not depend on the order the translator keeps its modules
        // in.
        QStringList modules = translator->modules();
        modules.sort();
        // "stored" is JSON null when no "locale" setting exists, which some rows expect.
        const QJsonObject found{
            {"languages", toArray(translator->languages())},
            {"modules", toArray(modules)},
            {"rows", toArray(list->list())},
            {"selected", list->value().toString()},
            {"current", translator->currentLanguage()},
            {"stored", settings.contains("locale") ? QJsonValue(settings.value("locale").toString())
                                                   : QJsonValue()},
            {"defaultLocale", QLocale().name()},
            {"greeting", QCoreApplication::translate("Fixture", "greeting")},
            {"player", QCoreApplication::translate("Player", "play")},
            {"usingLocale", toArray(usingLocale)},
            {"logLine", logLine},
            {"changes", changes.count()},
        };
        // The parent test reads this file from its temporary home once the probe exits.
        QFile output(qEnvironmentVariable(outputVariable));
        QVERIFY(output.open(QIODevice::WriteOnly));
        output.write(QJsonDocument(found).toJson());
    }
};

// Runs in the parent process: starts probes for the startup cases and tests the lookups and
// re-initialization in-process.
class TranslatorTest : public QObject {
    Q_OBJECT

private slots:
    // Settings and data go to a temporary folder, so the in-process cases neither read nor leave
    // real stored choices.
    void initTestCase() {
        QVERIFY(qmtest::useOwnSettingsFolder(m_settings));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_settings.filePath("data")));
        qmtest::nameTestApplication();
        Base::Log::initialize({});
    }

    // expected holds only the keys a row checks. startSignals and system are derived from the
    // probe's log and rows in start, not written by the probe.
    void start_data() {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QVariant>("locale");  // the "locale" option, invalid when not given
        QTest::addColumn<QVariant>("stored");  // invalid when nothing is stored
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QVariantMap>("expected");

        const QVariant none;
        QTest::newRow("system language, three catalogues")
            << "main" << QByteArray("en_US.UTF-8") << none << none << ""
            << QVariantMap{{"modules", QStringList{"Audrel"}}, {"selected", "System"}, {"current", ""},
                           {"stored", ""}, {"greeting", "Hello"}, {"usingLocale", QStringList{"en_US"}},
                           {"startSignals", 1}};
        QTest::newRow("option fr, a second module in English only")
            << "more" << QByteArray("en_US.UTF-8") << QVariant("fr") << none << ""
            << QVariantMap{{"modules", QStringList{"Audrel", "Player"}}, {"selected", "Français"},
                           {"current", "fr"}, {"stored", "fr"}, {"greeting", "Bonjour"}, {"player", "Play"},
                           {"usingLocale", QStringList{"fr"}}, {"startSignals", 1}};
        // A stored "de" is overridden by the option. The option "xx" has no catalogue, so the
        // translator falls back to English and stores "en".
        QTest::newRow("option without a catalogue")
            << "main" << QByteArray("de_DE.UTF-8") << QVariant("xx") << QVariant("de") << ""
            << QVariantMap{{"selected", "English"}, {"current", "en"}, {"stored", "en"}, {"greeting", "Hello"},
                           {"usingLocale", QStringList{"en"}}, {"startSignals", 1}};
        QTest::newRow("stored system language on pt_BR")
            << "more" << QByteArray("pt_BR.UTF-8") << none << QVariant("") << ""
            << QVariantMap{{"selected", "System"}, {"current", ""}, {"stored", ""}, {"greeting", "Olá"},
                           {"defaultLocale", "pt_BR"}, {"usingLocale", QStringList{"pt_BR"}}, {"startSignals", 1}};
        QTest::newRow("German in Switzerland")
            << "main" << QByteArray("de_CH.UTF-8") << QVariant("de") << none << ""
            << QVariantMap{{"selected", "Deutsch"}, {"greeting", "Hallo"}, {"defaultLocale", "de_CH"},
                           {"system", "Systemsprache"}, {"startSignals", 1}};
        QTest::newRow("simplified Chinese on zh_CN")
            << "more" << QByteArray("zh_CN.UTF-8") << none << none << ""
            << QVariantMap{{"selected", "System"}, {"current", ""}, {"greeting", "你好"},
                           {"usingLocale", QStringList{"zh_CN"}}, {"startSignals", 1}};
        QTest::newRow("stored traditional Chinese")
            << "main" << QByteArray("en_US.UTF-8") << none << QVariant("zh_tw") << ""
            << QVariantMap{{"selected", "汉语"}, {"current", "zh_tw"}, {"greeting", "您好"},
                           {"usingLocale", QStringList{"zh_tw"}}, {"startSignals", 1}};
        QTest::newRow("no catalogues")
            << "bare" << QByteArray("de_DE.UTF-8") << none << none << ""
            << QVariantMap{{"modules", QStringList{}}, {"selected", "System"}, {"current", ""}, {"stored", ""},
                           {"defaultLocale", "de_DE"}, {"usingLocale", QStringList{"de_DE"}}, {"startSignals", 1}};
        // Without catalogues the option is not applied: nothing is stored, no "Using locale" line
        // is logged and no language change is emitted at start.
        QTest::newRow("no catalogues, option fr")
            << "bare" << QByteArray("de_DE.UTF-8") << QVariant("fr") << none << ""
            << QVariantMap{{"selected", "System"}, {"current", ""}, {"stored", QVariant()},
                           {"usingLocale", QStringList{}}, {"startSignals", 0}};
        QTest::newRow("writing the current language")
            << "main" << QByteArray("en_US.UTF-8") << QVariant("de") << none << "write:de"
            << QVariantMap{{"current", "de"}, {"usingLocale", QStringList{"de"}}, {"changes", 0}};
        // The first write of "xx" falls back to "en" and emits once. The second finds "en" already
        // current and stays silent.
        QTest::newRow("writing a code without a catalogue, twice")
            << "main" << QByteArray("en_US.UTF-8") << QVariant("de") << none << "write:xx;write:xx"
            << QVariantMap{{"current", "en"}, {"stored", "en"}, {"greeting", "Hello"},
                           {"usingLocale", QStringList{"de", "en"}}, {"changes", 1}};
        QTest::newRow("choosing System")
            << "main" << QByteArray("en_US.UTF-8") << QVariant("de") << none << "choose:Systemsprache"
            // The row is worded anew in the language it brings.
            << QVariantMap{{"selected", "System"}, {"current", ""}, {"stored", ""}, {"greeting", "Hello"},
                           {"defaultLocale", "en_US"}, {"usingLocale", QStringList{"de", "en_US"}},
                           {"changes", 1}};
        QTest::newRow("choosing a language")
            << "main" << QByteArray("en_US.UTF-8") << none << none << "choose:Deutsch"
            << QVariantMap{{"selected", "Deutsch"}, {"current", "de"}, {"stored", "de"}, {"greeting", "Hallo"},
                           {"usingLocale", QStringList{"en_US", "de"}}, {"changes", 1}};
    }

    // LC_* and LANGUAGE are removed so LANG alone gives the system language. Config and data live
    // in a fresh temporary home, so only the injected stored value exists.
    void start() {
        QFETCH(QString, tree);
        QFETCH(QByteArray, lang);
        QFETCH(QVariant, locale);
        QFETCH(QVariant, stored);
        QFETCH(QString, steps);
        QFETCH(QVariantMap, expected);

        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : environment.keys())
            if (name.startsWith("LC_") || name == "LANGUAGE")
                environment.remove(name);
        environment.insert("LANG", QString::fromLatin1(lang));
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert(outputVariable, home.filePath("found.json"));
        environment.insert(stepsVariable, steps);
        if (locale.isValid())
            environment.insert(localeVariable, locale.toString());
        if (stored.isValid())
            environment.insert(storedVariable, stored.toString());

        QProcess probe;
        probe.setProcessEnvironment(environment);
        // -vs makes Qt Test log every signal emission, which is how the constructor's
        // languageChanged becomes countable.
        probe.start(treeRoot(tree) + "/bin/gui_translator_test", {"-vs"});
        QVERIFY(probe.waitForFinished(kWait));
        // Both streams are joined for counting emissions and for the failure message.
        const QString log = QString::fromLocal8Bit(probe.readAllStandardOutput() + probe.readAllStandardError());
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0, qPrintable(log));

        QFile output(home.filePath("found.json"));
        QVERIFY(output.open(QIODevice::ReadOnly));
        QJsonObject found = QJsonDocument::fromJson(output.readAll()).object();

        // Every emission the probe's log shows, less those its spy saw after the start.
        const int emitted = log.count(QRegularExpression("Signal: Gui::\\w*Translator\\(\\w*\\) languageChanged"));
        // For example, three emissions in the log less two seen by the probe's spy give
        // startSignals 1.
        found["startSignals"] = emitted - found["changes"].toInt();
        // The first row is the System entry, worded in the active language ("Systemsprache" for
        // German).
        found["system"] = found["rows"].toArray().first();

        // Codes and rows follow the folder's own order, one row per code.
        const QStringList codes = listedCodes(tree);
        QStringList rows{found["system"].toString()};
        for (const QString& code : codes)
            rows << fixtureNames.value(code);
        // languages begins with "" for System, followed by one code per catalogue in folder order.
        QCOMPARE(found["languages"], QJsonValue(toArray(QStringList{""} + codes)));
        QCOMPARE(found["rows"], QJsonValue(toArray(rows)));

        // An invalid QVariant in expected becomes JSON null, which matches the probe's null
        // "stored". A key the probe did not write reads as null through the non-const operator[].
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(found[it.key()] == QJsonValue::fromVariant(it.value()),
                     qPrintable(QString("%1: %2").arg(it.key(), QString::fromUtf8(QJsonDocument(found).toJson()))));
        // The log line's format is checked only when the probe logged a locale at all.
        if (!found["logLine"].toString().isEmpty())
            QVERIFY2(found["logLine"].toString().contains("[info] [app_Gui] [BaseTranslator] Using locale "),
                     qPrintable(found["logLine"].toString()));
    }

    // The tables the selector shows, looked up by exact code.
    void nativeNames_data() {
        // Codes are matched exactly, so the uppercase "zh_TW" finds no name, while unknown codes
        // give an empty string.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("en") << "en" << "English";
        QTest::newRow("zh") << "zh" << "中文（简体）";
        QTest::newRow("zh_tw") << "zh_tw" << "汉语";
        QTest::newRow("zh_TW, not a code of the list") << "zh_TW" << "";
        QTest::newRow("he") << "he" << "עברית";
        QTest::newRow("be") << "be" << "Беларуская мова";
        QTest::newRow("unknown") << "xx" << "";
    }

    void nativeNames() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(Translator::nativeName(code), name);
    }

    // The start cases run in child processes, so no instance exists yet here. Re-initializing
    // destroys the first translator and its language list, which the QPointers show as null. The
    // second start, with no option, picks up the "de" stored by the first.
    void initializeReplacesTheInstance() {
        QVERIFY(Translator::instance() == nullptr);
        Translator::initialize("Audrel", "de");
        QPointer<Translator> first = Translator::instance();
        QVERIFY(first);
        QCOMPARE(first->currentLanguage(), QStringLiteral("de"));
        QPointer<QObject> firstList = first->languageList();

        Translator::initialize("Audrel", QString());
        QVERIFY(first.isNull());
        QVERIFY(firstList.isNull());
        // The stored choice of the first start is the second's.
        QCOMPARE(Translator::instance()->currentLanguage(), QStringLiteral("de"));
        QCOMPARE(Translator::instance()->languageList()->value().toString(), QStringLiteral("Deutsch"));
    }

private:
    QTemporaryDir m_settings;
};

// One program in two roles: with QM_PROBE_OUTPUT set it runs as a probe, otherwise it runs the
// tests that start copies of itself as probes.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(outputVariable)) {
        TranslatorProbe probe;
        return QTest::qExec(&probe, argc, argv);
    }
    TranslatorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "translator_test.moc"
