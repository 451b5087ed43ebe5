#pragma once
// Writes a small report when the process receives a fatal signal: the signal,
// the thread, the stack addresses and the loaded modules, into a folder of the
// crash-report database, then lets the signal take its course. Everything that
// runs in the handler is async-signal-safe.

namespace crashpad {

class CrashSignalHandler {
public:
    // Points the reports at the open folder `pendingFolder` (taken over; -1 for
    // none) and installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL,
    // SIGABRT, SIGTRAP and SIGSYS; a later call only changes the folder.
    static void Install(int pendingFolder);
};

}  // namespace crashpad
