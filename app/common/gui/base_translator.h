#pragma once
// Installs the interface language: finds the translation catalogues in the
// bundle's Resources/translation folder, loads those of one language for every
// catalogue family, remembers the choice under "locale" and makes the default
// locale that language in the user's country. GUI thread only.

#include <memory>
#include <vector>

#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>

class QTranslator;

namespace Gui {

class BaseTranslator : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentLanguage READ currentLanguage WRITE setCurrentLanguage NOTIFY languageChanged)
    // Always empty: a QML text that appends it is evaluated again at every change of language.
    Q_PROPERTY(QString emptyStr READ emptyStr NOTIFY languageChanged)

public:
    // Catalogues are named `prefix`_<code>.qm. Applies `locale` when it is not
    // empty, else the stored choice; an empty choice stands for the system's
    // language.
    BaseTranslator(const QString& prefix, const QString& locale, QObject* parent = nullptr);
    ~BaseTranslator() override;

    // Replaces the process-wide plain instance, which lives until the process exits.
    static void initialize(const QString& prefix, const QString& locale);
    // Null before initialize().
    static BaseTranslator* instance();

    // Empty for the system's language.
    QString currentLanguage() const;
    // The empty code first, then one lower-case code per catalogue of the
    // prefix, in the order the folder lists them.
    QStringList languages() const;
    // One name per catalogue family that has an English catalogue.
    QStringList modules() const;
    QString emptyStr() const;

public slots:
    // Applies `code` unless it is current already and `force` is false; a code
    // without a catalogue of the prefix falls back to English when there is one.
    virtual void setLanguage(const QString& code, bool force = false);

signals:
    void languageChanged();

private:
    void setCurrentLanguage(const QString& code);
    void apply(const QString& code);

    struct Logger;

    QDir m_translationDir;
    QString m_prefix;
    QStringList m_modules;
    QString m_currentLanguage;
    std::vector<QTranslator*> m_translators;
    QStringList m_languages;
    std::unique_ptr<Logger> m_log;
};

}  // namespace Gui
