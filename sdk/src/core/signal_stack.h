#pragma once
// A stack of its own for signal handlers on the calling thread. A thread that
// overflows its stack can run a handler installed with SA_ONSTACK only on such
// a stack, so every thread the program starts calls this first: a crash there
// is still reported.

namespace quillmark {

// Gives the calling thread an alternate signal stack for as long as it runs,
// unless it has one already (the GUI thread, or a sanitizer's). Cheap to call
// again.
void ensure_alternate_signal_stack();

}  // namespace quillmark
