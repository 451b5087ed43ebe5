#pragma once
// Prepares FFmpeg once per process. Every source file that talks to FFmpeg
// holds a file-local static InitializeFFMPEG, so the set-up has run before any
// of the library's code does, whichever file the linker initialises first.
// Each is named after its file: the library compiles several files as one unit.

namespace quillmark {

class InitializeFFMPEG {
public:
    InitializeFFMPEG();

    // Set by the first constructor. A plain flag is enough: every instance is
    // a static object, built on the main thread before any thread starts.
    static bool initialized;
};

}  // namespace quillmark
