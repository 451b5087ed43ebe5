#pragma once
// The user's analytics client id: a UUID made at the first start and kept in
// the settings, so every run of the installation reports as the same client.

#include <QString>

namespace Feedback {

class User {
public:
    // Read (or made and stored) once per process, on whichever thread asks
    // first; a stored non-empty value is used as it stands.
    static QString identifier();
};

}  // namespace Feedback
