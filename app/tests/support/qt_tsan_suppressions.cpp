// Linked into every Qt test program.
//
// The system's Qt is not built for ThreadSanitizer: the locks of its event queue
// and of its own threads (Qt Test's watchdog, the QML type loader, the D-Bus
// connection thread) are invisible to the checker, so the memory and the wake-up
// descriptors that those libraries (and GLib, whose main loop runs Qt's event
// dispatcher, and libdbus under QtDBus) touch through the intercepted C functions
// show up as races. Only accesses made from inside those libraries are ignored;
// code built here, Qt's header templates included, is still checked.
//
// The same holds for the system's Boost.Log, which the base library's log
// facade starts: a writer dropping its last reference to a record that a sink
// thread has formatted shows up as a race, so reports with a frame inside that
// library are silenced.

#if defined(QM_THREAD_SANITIZER)
extern "C" const char* __tsan_default_suppressions() {
    // One line per library: each must name exactly one loaded module.
    return "called_from_lib:libQt5Core.so\n"
           "called_from_lib:libQt5Gui.so\n"
           "called_from_lib:libQt5Qml.so\n"
           "called_from_lib:libQt5QmlModels.so\n"
           "called_from_lib:libQt5Quick.so\n"
           "called_from_lib:libQt5Test.so\n"
           "called_from_lib:libQt5DBus.so\n"
           "called_from_lib:libdbus-1.so\n"
           "called_from_lib:libglib-2.0.so\n"
           "race:libboost_log.so\n";
}
#endif
