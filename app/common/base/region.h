#pragma once
// The user's country, for choosing the interface language.

#include <QLocale>

namespace Base {

class Region {
public:
    // The country of the user's locale territory; when there is none, or it
    // names no country, QLocale::AnyCountry with `ignoreSystemLocale`, else
    // the system locale's country. Reads the environment at every call.
    static QLocale::Country country(bool ignoreSystemLocale);
};

}  // namespace Base
