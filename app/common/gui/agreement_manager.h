#pragma once
// Asks for the terms of use once per application and terms version.

#include <QString>

namespace Agreement {

class Manager {
public:
    // True when the application may go on: the terms were accepted, now or at
    // an earlier start, or the bundle carries no document `documentName`
    // (".txt" or bare) in its Resources folder. False when the user declined.
    static bool validate(const QString& applicationId, const QString& documentName, unsigned int version);
};

}  // namespace Agreement
