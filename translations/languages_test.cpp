// The catalogues of the bundle, loaded as at start-up from ../Resources/translation
// in the user's language (LANG): the application's texts, their plural
// forms, Qt's own texts in the file dialogs, and the language list.
#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include "converter/viewmodel/settings.h"
#include "gui/list_model_with_index.h"
#include "gui/translator.h"

namespace {

// What the catalogues should give for LANG's language: the finished-conversion text, the plural
// form for two items, and labels the file dialog's buttons must include.
struct Expected {
    QString completed;
    QString twoItems;
    QStringList dialogButtons;
};

// What LANG asks for, by its language.
Expected expectedFor(const QByteArray& lang) {
    // A prefix match, so "de_DE.UTF-8" picks German; any other language, and an empty or unset
    // LANG, falls through to the English texts.
    if (lang.startsWith("de"))
        return {"Konvertierung abgeschlossen", "2 Elemente", {"&Öffnen", "Abbrechen"}};
    if (lang.startsWith("pt"))
        return {"Conversão concluída", "2 itens", {"&Abrir", "Cancelar"}};
    return {"Conversion is completed", "2 items", {"&Open", "Cancel"}};
}

}  // namespace

class LanguagesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Set before anything else runs, so that every later lookup of standard locations goes to
        // Qt's test folders.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("QuillmarkTests"));
        QCoreApplication::setApplicationName(QStringLiteral("translations_languages_test"));
        Gui::Translator::initialize(QStringLiteral("Audrel"), QString());
        // LANG is read once here, and every test compares against these expectations.
        m_expected = expectedFor(qgetenv("LANG"));
    }

    void applicationTexts() {
        QCOMPARE(QCoreApplication::translate("ViewModel::Main", "Conversion is completed"), m_expected.completed);
        // n = 2 makes the lookup pick the catalogue's plural form; the empty disambiguation keeps
        // the key to the source text alone.
        QCOMPARE(QCoreApplication::translate("ToolBar", "%n item(s)", "", 2), m_expected.twoItems);
    }

    void fileDialogButtons() {
        QFileDialog dialog;
        dialog.setFileMode(QFileDialog::ExistingFiles);
        QStringList texts;
        // The dialog may have more buttons than expected, so only containment is checked; the
        // failure message lists every label found.
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            texts << button->text();
        for (const QString& text : m_expected.dialogButtons)
            QVERIFY2(texts.contains(text), qPrintable(texts.join(QLatin1Char(','))));
    }

    // "System" first, then every catalogue under its native name.
    void languageList() {
        const QStringList rows = Gui::Translator::instance()->languageList()->list();
        // Ten rows: "System" plus the nine native names below.
        QCOMPARE(rows.size(), 10);
        for (const char* name : {"English", "Deutsch", "Français", "Español", "Italiano", "Português", "Русский",
                                 "日本語", "中文（简体）"})
            QVERIFY2(rows.contains(QString::fromUtf8(name)), name);
        // The first row must be "System" as translated in the current language, not a fixed
        // string.
        QCOMPARE(rows.first(), QCoreApplication::translate("Gui::Translator", "System", "language"));
    }

    // A switch while the program runs words the lists of the preferences
    // anew, in place: the choices, and what is stored of them, stay.
    void switchRewordsTheLists() {
        Gui::Translator* translator = Gui::Translator::instance();
        const QString before = translator->currentLanguage();
        ViewModel::Settings settings(nullptr);
        settings.qualityList()->setIndex(2);
        settings.formatList()->setIndex(1);
        // Read after both choices are made, so it is the baseline that the switches below must
        // leave unchanged.
        const QVariant stored = QSettings().value("Settings/quality");
        // Each spy counts indexChanged emissions; both counts must still be zero after all the
        // switches.
        QSignalSpy qualityChosen(settings.qualityList(), &Gui::ListModelWithIndex::indexChanged);
        QSignalSpy formatChosen(settings.formatList(), &Gui::ListModelWithIndex::indexChanged);
        const struct {
            const char* code;
            const char* system;
            const char* medium;
        } languages[] = {{"de", "System", "Mittel · 256 kbps"},
                         {"ja", "システムの言語", "中 · 256 kbps"},
                         {"pt", "Padrão do sistema", "Média · 256 kbps"},
                         {"en", "System", "Medium · 256 kbps"}};
        // The loop ends on "en", so the texts are checked once more after returning to English.
        for (const auto& language : languages) {
            translator->setLanguage(language.code, false);
            QCOMPARE(settings.qualityList()->value().toString(), QString::fromUtf8(language.medium));
            // Format index 1 reads "M4A" in every language, unlike the quality row, whose wording
            // changes.
            QCOMPARE(settings.formatList()->value().toString(), QStringLiteral("M4A"));
            QCOMPARE(translator->languageList()->list().first(), QString::fromUtf8(language.system));
            QCOMPARE(translator->languageList()->value().toString(),
                     Gui::Translator::nativeName(language.code));
        }
        QCOMPARE(qualityChosen.size(), 0);
        QCOMPARE(formatChosen.size(), 0);
        QCOMPARE(QSettings().value("Settings/quality"), stored);
        // Restores the language found at the start of this test.
        translator->setLanguage(before, true);
    }

private:
    Expected m_expected;
};

int main(int argc, char** argv) {
    // A QApplication rather than a core application, because the dialog test creates widgets.
    QApplication application(argc, argv);
    LanguagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "languages_test.moc"
