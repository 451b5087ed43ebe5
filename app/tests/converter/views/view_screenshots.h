#pragma once
// Where the views' tests save their pictures, and whether they take any: not
// in sanitizer builds, where the OpenGL driver's own allocations would fail
// the leak check.

#include <QDir>
#include <QString>

#include "support/test_environment.h"

namespace qmtest {

inline QString viewScreenshotsDir() {
    const QString folder = pathFromEnvironment("QM_SCREENSHOTS_DIR");
    QDir().mkpath(folder);
    return folder;
}

inline bool viewScreenshotsWanted() {
#if defined(QM_ADDRESS_SANITIZER) || defined(QM_THREAD_SANITIZER)
    return false;
#else
    return true;
#endif
}

}  // namespace qmtest
