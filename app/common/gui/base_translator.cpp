/*
 * Builds the interface language from the catalogues found beside the bundle. The constructor scans
 * the translation folder once for the language codes of the prefix and for the catalogue families,
 * then applies the given or stored code. Each later change goes through setLanguage(), which
 * filters and falls back before apply() swaps one QTranslator per family and moves the default
 * locale. The process-wide instance lives in a function-local pointer that initialize() replaces.
 */
#include "gui/base_translator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include "base/region.h"
#include "core/base_logger.h"

namespace Gui {

namespace {

// Read by the constructor and written by apply(), so the choice made in one run is the one
// restored in the next.
const char* const localeKey = "locale";

struct GuiChannel {
    static constexpr const char* name = "app_Gui";
};

// A function-local static, so the instance is destroyed at exit after main returns; initialize()
// resets it first so the old instance and its child translators are gone before the new one
// installs its own.
std::unique_ptr<BaseTranslator>& owner() {
    static std::unique_ptr<BaseTranslator> translator;
    return translator;
}

// The codes are kept in lower case, while a regional catalogue's file name
// may not be (Audrel_zh_TW.qm): on a case-sensitive file system the
// catalogue's own spelling is what QTranslator must be given.
QString spelledAsInFolder(const QDir& folder, const QString& name) {
    // QDir name filters ignore case unless QDir::CaseSensitive is passed, so "mod_zh_tw.qm" finds
    // "mod_zh_TW.qm" and the result is "mod_zh_TW"; with no match the name is returned unchanged
    // and its load simply fails.
    const QStringList matches =
        folder.entryList({name + QStringLiteral(".qm")}, QDir::Files | QDir::Readable, QDir::Name);
    return matches.isEmpty() ? name : QFileInfo(matches.first()).completeBaseName();
}

}  // namespace

struct BaseTranslator::Logger : Base::Logger<GuiChannel, BaseTranslator, false, true> {
    Logger() : Base::Logger<GuiChannel, BaseTranslator, false, true>(std::false_type()) {}
};

BaseTranslator::BaseTranslator(const QString& prefix, const QString& locale, QObject* parent)
    : QObject(parent), m_prefix(prefix), m_log(std::make_unique<Logger>()) {
    // Without the folder the object stays one level above the executable's
    // folder, where no catalogues are.
    m_translationDir.setPath(QCoreApplication::applicationDirPath());
    m_translationDir.cdUp();
    m_translationDir.cd(QStringLiteral("Resources/translation"));

    const QDir::Filters filters = QDir::Files | QDir::Readable | QDir::NoDotAndDotDot;
    // The empty code stands for the system's language and is always accepted by setLanguage().
    m_languages << QString();
    // One pattern for a bare language (prefix_de.qm) and one for a language with its region
    // (prefix_zh_TW.qm).
    const QStringList catalogues = m_translationDir.entryList(
        {prefix + QStringLiteral("_??.qm"), prefix + QStringLiteral("_??_??.qm")}, filters, QDir::Unsorted);
    for (const QString& file : catalogues) {
        const QString baseName = QFileInfo(file).baseName();
        // "prefix_zh_TW" splits into three parts, so the last five characters give "zh_tw";
        // "prefix_de" has two parts and gives "de".
        const int length = baseName.split(QLatin1Char('_')).size() == 3 ? 5 : 2;
        m_languages << baseName.right(length).toLower();
    }

    // Every family with an English catalogue counts as a module: "mod_en.qm" yields "mod".
    const QStringList english = m_translationDir.entryList({QStringLiteral("*_en.qm")}, filters, QDir::Unsorted);
    for (const QString& file : english)
        m_modules << QFileInfo(file).baseName().remove(QStringLiteral("_en"));
    m_translators.reserve(m_modules.size());

    // Forced because the stored code may be empty, which equals the still empty current code and
    // would otherwise install nothing.
    setLanguage(locale.isEmpty() ? QSettings().value(QLatin1String(localeKey)).toString() : locale, true);
}

// Defaulted here, where Logger is complete, as the unique_ptr's deleter requires.
BaseTranslator::~BaseTranslator() = default;

void BaseTranslator::initialize(const QString& prefix, const QString& locale) {
    owner().reset();
    owner().reset(new BaseTranslator(prefix, locale));
}

BaseTranslator* BaseTranslator::instance() {
    return owner().get();
}

QString BaseTranslator::currentLanguage() const {
    return m_currentLanguage;
}

QStringList BaseTranslator::languages() const {
    return m_languages;
}

QStringList BaseTranslator::modules() const {
    return m_modules;
}

QString BaseTranslator::emptyStr() const {
    return QString();
}

void BaseTranslator::setLanguage(const QString& code, bool force) {
    if (code == m_currentLanguage && !force)
        return;
    // A code unknown to the prefix, say "fr", is retried as "en" with the same force; when there
    // is no English catalogue either, nothing is applied and the current code stays as it was.
    if (!m_languages.contains(code)) {
        if (m_languages.contains(QLatin1String("en")))
            setLanguage(QStringLiteral("en"), force);
        return;
    }
    apply(code);
}

// The QML property's setter never forces, so writing the current value emits nothing.
void BaseTranslator::setCurrentLanguage(const QString& code) {
    setLanguage(code, false);
}

void BaseTranslator::apply(const QString& code) {
    // Removed translators stay children of this object until it goes.
    for (QTranslator* translator : m_translators)
        QCoreApplication::removeTranslator(translator);
    m_translators.clear();

    // Stored before loading, the empty code included, so a later start restores "follow the
    // system" too.
    QSettings().setValue(QLatin1String(localeKey), code);

    // With the empty code and a system locale "de_AT", the candidates below are "mod_de_AT",
    // "mod_de" and "mod_en", tried in that order.
    const QString effective = code.isEmpty() ? QLocale::system().name() : code;
    const QString folder = m_translationDir.absolutePath();
    for (const QString& module : m_modules) {
        auto* translator = new QTranslator(this);
        const QString candidates[] = {module + QLatin1Char('_') + effective,
                                      module + QLatin1Char('_') + effective.left(2),
                                      module + QStringLiteral("_en")};
        for (const QString& candidate : candidates) {
            if (translator->load(spelledAsInFolder(m_translationDir, candidate), folder))
                break;
        }
        // Installed even when empty, so that every module holds one place.
        QCoreApplication::installTranslator(translator);
        m_translators.push_back(translator);
    }

    // Only the language comes from the chosen code; the country is the one Base::Region reports,
    // so "de" still formats numbers and dates for the user's country.
    QLocale::setDefault(QLocale(QLocale(effective).language(), Base::Region::country(false)));
    m_log->write(Logger::severity_level::info, "Using locale ", effective.toStdString());

    m_currentLanguage = code;
    // Emitted after the code is stored, so the currentLanguage and emptyStr bindings re-read the
    // new value.
    emit languageChanged();
}

}  // namespace Gui
