#pragma once
// Registers the window host with the QML module quillmark.mvvm 1.0 (the
// creatable Dialog with its enums) while the application object is
// constructed. More instances add nothing.

namespace Mvvm {
namespace Qml {

class MetaTypeInit {
public:
    MetaTypeInit();

    // Runs the registration at once, unless it has run; a later call from Qt adds nothing.
    static void registerNow();
};

}  // namespace Qml
}  // namespace Mvvm
