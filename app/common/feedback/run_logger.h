#pragma once
// Counts the application's starts, reports each start to analytics with a few
// facts about the machine, opens the thanks page when a newer version starts
// for the first time, and records the start in the registry of the makers'
// applications. GUI thread; the counters live in the settings.

namespace Feedback {

class RunLogger {
public:
    // Once per start, after analytics exists. `thanksPage` is clear after an
    // update hand-over; the counters are written whatever the flags.
    // `recordLaunch` is clear for the copy that only installs an update: it
    // runs from the update folder, which is gone once it has installed.
    static void initialize(bool thanksPage, bool events, bool recordLaunch = true);
    // The starts so far, the current one included once initialize() has run;
    // read once and kept for the rest of the process.
    static int runCount();
};

}  // namespace Feedback
