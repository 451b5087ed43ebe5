#pragma once
// For benchmarks: with QM_GUI_STALL_LOG naming a file, the GUI thread's timer
// lag is appended to it once a second as "<ms since start> <largest lag in
// that second, ms>". Without the variable nothing runs.

namespace Audrel {

// Call on the GUI thread once the application object exists.
void startGuiStallProbe();

}  // namespace Audrel
