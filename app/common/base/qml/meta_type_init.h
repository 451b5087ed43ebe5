#pragma once
// Registers the QML module quillmark.base 1.0 while the application object is
// constructed: the base services as singletons, the list-model and command
// classes as uncreatable types, Screen and SignalReturnValue. The module's
// scripts come from the qmldir under the import path "qrc:/base/qml".

namespace Base {
namespace Qml {

class MetaTypeInit {
public:
    MetaTypeInit();

    // Runs the registration at once, unless it has run; a later call from Qt adds nothing.
    static void registerNow();
};

}  // namespace Qml
}  // namespace Base
