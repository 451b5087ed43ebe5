#pragma once
// Registers the native half of the QML module quillmark.gui 1.0 while the
// application object is constructed, after the base, GUI and base QML
// registrations. The module's QML files come from the qmldir under the import
// path "qrc:/gui/qml", which also declares version 1.1.

namespace Gui {
namespace Qml {

class MetaTypeInit {
public:
    MetaTypeInit();

    // Runs the registration at once, unless it has run; a later call from Qt adds nothing.
    static void registerNow();
};

}  // namespace Qml
}  // namespace Gui
