#include "converter/viewmodel/detail/memory_release.h"

#include <atomic>

#include <QThreadPool>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace ViewModel {
namespace detail {

namespace {

std::atomic<int> releases{0};

}  // namespace

MemoryRelease::MemoryRelease(int delayMs, QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, [] {
        // Off the GUI thread: handing back hundreds of megabytes takes a
        // while, and the window would wait for it.
        QThreadPool::globalInstance()->start([] {
#ifdef __GLIBC__
            // Every arena, the free pages inside the heaps as well as their tops.
            malloc_trim(0);
#endif
            ++releases;
        });
    });
}

void MemoryRelease::request() {
    m_timer.start();
}

int MemoryRelease::count() {
    return releases;
}

}  // namespace detail
}  // namespace ViewModel
