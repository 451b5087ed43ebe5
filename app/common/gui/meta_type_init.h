#pragma once
// Registers the GUI library's value and pointer types with Qt's meta-type
// system while the application object is constructed, after the base
// library's. The library holds one static instance; more instances add nothing.

namespace Gui {

class MetaTypeInit {
public:
    MetaTypeInit();

    // Runs the registration at once, unless it has run; a later call from Qt adds nothing.
    static void registerNow();
};

}  // namespace Gui
