// Linked into the test programs that start the process log.
//
// The system's Boost.Log is not built for ThreadSanitizer, so the reference
// counting it does inside the library (a writer dropping its last reference to
// a record that a sink thread has formatted) is invisible to the checker and
// shows up as races. Only reports with a frame inside that library are
// silenced; races in code built here are still reported.

#if defined(QM_THREAD_SANITIZER)
extern "C" const char* __tsan_default_suppressions() {
    return "race:libboost_log.so\n";
}
#endif
