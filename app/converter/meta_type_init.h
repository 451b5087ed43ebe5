#pragma once
// Registers the application's own QML module quillmark.application 1.0 (the
// media item, output settings and player view models, uncreatable) while the
// application object is constructed. More instances add nothing.

class MetaTypeInit {
public:
    MetaTypeInit();

    // Set by the first instance.
    static bool initialized;
};
