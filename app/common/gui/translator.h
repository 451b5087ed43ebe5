#pragma once
// The application's translator: the base's language handling plus the list of
// languages a selector offers, under their own names, with the current one
// selected. One process-wide instance, which QML shares but never owns.

#include <QString>

#include "gui/base_translator.h"

namespace Gui {

class ListModelWithIndex;

class Translator : public BaseTranslator {
    Q_OBJECT
    Q_PROPERTY(QObject* languageList READ languageList CONSTANT)

public:
    Translator(const QString& prefix, const QString& locale, QObject* parent = nullptr);
    ~Translator() override;

    // Replaces the process-wide instance, which lives until the process exits.
    static void initialize(const QString& prefix, const QString& locale);
    // Null before initialize().
    static Translator* instance();

    // Row 0 is "System", row i the own name of the language of languages()[i];
    // choosing a row applies its language.
    ListModelWithIndex* languageList() const;

    // The own name of a language code, empty for a code it does not know.
    static QString nativeName(const QString& code);

protected slots:
    // Selects the row of the current language, or none.
    void onLanguageChanged();

protected:
    // Any catalogue installed or removed words the "System" row anew.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListModelWithIndex* m_languageList;
};

}  // namespace Gui
