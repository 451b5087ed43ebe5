// Linked into every Qt test program.
//
// The system's Qt 5.15 offscreen platform plugin, on which the tests run, never
// deletes the screen and cursor it creates when the GUI application object
// starts. Only allocations made under that plugin are ignored; seeing its frames
// needs the full unwinder on allocation, because the system's Qt is built
// without frame pointers. Also ignored: what a QThread's constructor allocates.
// Once a thread has finished, its data is held by the thread's own exit-time
// destructor alone, which the leak check at process exit may overtake (seen
// with Qt's D-Bus thread, the test watchdog's and tests' own threads). And Qt
// Multimedia's sound effect keeps a small reference object of its pulse back end.
// Qt Quick's software scene graph keeps the textures of images it has released
// (the pixmap cache and the render context's texture table) past the leak check.
// Now and then a read buffer that libdbus grows on Qt's D-Bus thread is found
// unreferenced at exit: libdbus's own memory, never handed to us. It is known by
// its library as well as its function: a program that has moved itself (the
// offer to move to the Applications folder) cannot be symbolized at its exit,
// and a name alone would not match there. So are the
// strings the GL driver copies when the xcb platform's GLX probe makes a context
// current: the driver is unloaded before the leak check, which then finds them
// unreferenced.
//
// The full unwinder costs about a third of these programs' time under the
// sanitizer, in proportion to the frames it walks: ten frames of each
// allocation and release (thirty by default) reach every frame the list
// below names, and still show the caller in our code in a report. A list
// entry deeper than that would fail its tests with a leak report, never hide one.

#if defined(QM_ADDRESS_SANITIZER)
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0:malloc_context_size=10";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libqoffscreen.so\nleak:QThread::QThread\nleak:QSoundEffect::QSoundEffect\n"
           "leak:QQuickTextureFactory::textureFactoryForImage\nleak:QSGRenderContext::textureForFactory\n"
           "leak:QQuickImage::updatePaintNode\nleak:_dbus_read\nleak:libdbus-1.so\nleak:__glDispatchMakeCurrent\n";
}
#endif
