#pragma once
// Registers the window host with the QML module quillmark.mvvm 1.0 (the
// creatable Dialog with its enums) while the application object is
// constructed. More instances add nothing.

namespace Mvvm {
namespace Qml {

class MetaTypeInit {
public:
    MetaTypeInit();
};

}  // namespace Qml
}  // namespace Mvvm
