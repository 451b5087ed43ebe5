#pragma once
// Registers the GUI library's value and pointer types with Qt's meta-type
// system while the application object is constructed, after the base
// library's. The library holds one static instance; more instances add nothing.

namespace Gui {

class MetaTypeInit {
public:
    MetaTypeInit();
};

}  // namespace Gui
