#pragma once
// Another local user of this machine, for the tests that try what one user's
// processes can do to another's.

#include <QString>

#include "support/local_user.h"

namespace basetest {

// The user, made here when the test runs as root; empty otherwise.
inline QString secondUser() {
    return qmtest::localUser(QStringLiteral("qm-second-user"));
}

}  // namespace basetest
