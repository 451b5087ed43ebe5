#pragma once
// Registers the base library's value types and enumerations with Qt's
// meta-type system while the application object is constructed, so that they
// travel through queued connections and QVariants. The library holds one
// static instance; more instances add nothing.

namespace Base {

class MetaTypeInit {
public:
    MetaTypeInit();
};

}  // namespace Base
