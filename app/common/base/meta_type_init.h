#pragma once
// Registers the base library's value types and enumerations with Qt's
// meta-type system while the application object is constructed, so that they
// travel through queued connections and QVariants. The library holds one
// static instance; more instances add nothing.

namespace Base {

class MetaTypeInit {
public:
    MetaTypeInit();

    // Runs the registration at once, unless it has run; a later call from Qt adds nothing.
    static void registerNow();
};

}  // namespace Base
