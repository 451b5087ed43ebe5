/*
 * Builds the language selector's list model once and keeps it in step with the base translator in
 * both directions: a languageChanged selects the matching row, and choosing a row sets that row's
 * language. Row 0 is labelled "System" in the current language and is relabelled on every
 * application LanguageChange event; the rows after it hold native names. The process-wide instance
 * sits in a function-local static owner.
 */
#include "gui/translator.h"

#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QVariantList>

#include "gui/list_model_with_index.h"

namespace Gui {

namespace {

std::unique_ptr<Translator>& owner() {
    // Destroyed only by initialize() or at program exit.
    static std::unique_ptr<Translator> translator;
    return translator;
}

}  // namespace

Translator::Translator(const QString& prefix, const QString& locale, QObject* parent)
    : BaseTranslator(prefix, locale, parent) {
    const QStringList codes = languages();
    QVariantList rows{tr("System", "language")};
    // Starting at 1 keeps row i matched to languages()[i]; the code at index 0 is shown as
    // "System" whatever it is.
    for (int i = 1; i < codes.size(); ++i)
        rows << nativeName(codes.at(i));
    m_languageList = new ListModelWithIndex(rows);
    connect(this, &BaseTranslator::languageChanged, this, &Translator::onLanguageChanged);
    // The list is the context object, so the connection ends when the list is deleted.
    connect(m_languageList, &ListModelWithIndex::indexChanged, m_languageList, [this] {
        const int row = m_languageList->index();
        // Nothing selected names no language.
        if (row >= 0)
            setLanguage(languages().at(row), false);
    });
    // Selects the current language's row once, before any languageChanged arrives.
    onLanguageChanged();
    // Watches the application object for LanguageChange events; without an application the System
    // row is never relabelled.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

Translator::~Translator() {
    delete m_languageList;
}

void Translator::initialize(const QString& prefix, const QString& locale) {
    // The old instance is destroyed before the new one is built, so two never exist at once.
    owner().reset();
    owner().reset(new Translator(prefix, locale));
}

Translator* Translator::instance() {
    return owner().get();
}

ListModelWithIndex* Translator::languageList() const {
    return m_languageList;
}

QString Translator::nativeName(const QString& code) {
    static const QHash<QString, QString> names{
        {"en", "English"},
        {"ru", "Русский"},
        {"de", "Deutsch"},
        {"fr", "Français"},
        {"it", "Italiano"},
        {"nl", "Nederlands"},
        {"sv", "Svenska"},
        {"es", "Español"},
        {"da", "Dansk"},
        {"pt", "Português"},
        {"no", "Norsk"},
        {"he", "עברית"},
        {"ja", "日本語"},
        {"ar", "العربية"},
        {"fi", "Suomi"},
        {"el", "ελληνικά"},
        {"mt", "Malti"},
        {"tr", "Türkçe"},
        {"hr", "Hrvatski jezik"},
        {"zh", "中文（简体）"},
        {"zh_tw", "汉语"},
        {"ur", "اردو"},
        {"hi", "हिन्दी"},
        {"th", "ไทย"},
        {"ko", "한국어"},
        {"lt", "Lietuvių kalba"},
        {"pl", "Język polski"},
        {"hu", "Magyar"},
        {"et", "Eesti keel"},
        {"lv", "Latviešu valoda"},
        {"fo", "Føroyskt"},
        {"sq", "Gjuha shqipe"},
        {"ro", "Limba română"},
        {"cs", "Čeština"},
        {"sk", "Slovenčina"},
        {"sl", "Slovenščina"},
        {"yi", "ייִדיש"},
        {"sr", "Српски језик"},
        {"mk", "Македонски јазик"},
        {"bg", "Български език"},
        {"uk", "Українська мова"},
        {"be", "Беларуская мова"},
    };
    return names.value(code);
}

void Translator::onLanguageChanged() {
    // indexOf gives -1 for a language not in the list, which leaves no row selected.
    m_languageList->setIndex(languages().indexOf(currentLanguage()));
}

bool Translator::eventFilter(QObject* watched, QEvent* event) {
    // The receiver first: the event of another object may have been posted
    // from another thread.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange) {
        // The other rows are names in their own languages.
        QVariantList rows = m_languageList->variantList();
        rows[0] = tr("System", "language");
        m_languageList->setTexts(rows);
    }
    return BaseTranslator::eventFilter(watched, event);
}

}  // namespace Gui
