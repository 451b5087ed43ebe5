#pragma once
// Registers the application's own QML module quillmark.application 1.0 (the
// media item, output settings and player view models, uncreatable) while the
// application object is constructed. More instances add nothing.

class MetaTypeInit {
public:
    MetaTypeInit();

    // Runs the registration at once, unless it has run; a later call from Qt adds nothing.
    static void registerNow();

    // Set by the first instance.
    static bool initialized;
};
