#pragma once
// Registers the QML module quillmark.multimedia 1.0 (the player's states as the
// uncreatable type Player, and VideoSurface) while the application object is
// constructed. The library holds one static instance; more instances add nothing.

namespace Multimedia {
namespace Qml {

class MetaTypeInit {
public:
    MetaTypeInit();

    // Runs the registration at once, unless it has run; a later call from Qt adds nothing.
    static void registerNow();
};

}  // namespace Qml
}  // namespace Multimedia
