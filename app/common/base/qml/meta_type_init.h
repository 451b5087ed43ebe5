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
};

}  // namespace Qml
}  // namespace Base
