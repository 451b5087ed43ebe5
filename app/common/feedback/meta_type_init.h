#pragma once
// Registers the feedback services' value types with Qt's meta-type system
// while the application object is constructed (at once when it already
// exists), so that they travel through queued connections. The library holds
// one static instance; the application's own ones add nothing more.

namespace Feedback {

class MetaTypeInit {
public:
    MetaTypeInit();

    // Runs the registration at once, unless it has run; a later call from Qt adds nothing.
    static void registerNow();

    // Set by the first instance.
    static bool initialized;
};

}  // namespace Feedback
