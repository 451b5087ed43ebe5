#pragma once
// The registry, shared by the makers' applications on one computer, of which
// versions of which application were started from which folder. It lives in a
// settings store of the organisation's own, apart from any application's
// settings, so every application of the organisation reads the same entries.

#include <optional>
#include <vector>

#include <QString>

namespace Feedback {

struct AppSearchResult {
    QString version;
    // Empty when the version has no folder recorded.
    QString directory;
};

class ApplicationFinder {
public:
    // Records the running application's version and executable folder,
    // replacing the folder of an earlier start of the same version.
    static void commitAppLaunch();
    // Every recorded version of `name` (compared exactly), whether its folder
    // still exists or not.
    static std::vector<AppSearchResult> find(const QString& name);
    // The newest recorded version of `name` whose folder exists; of equal
    // versions, the first listed.
    static std::optional<AppSearchResult> findLastExistingVerstionOf(const QString& name);
};

}  // namespace Feedback
