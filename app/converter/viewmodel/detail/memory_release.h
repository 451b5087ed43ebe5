#pragma once
// Hands back to the system the memory that the allocator keeps after a burst
// of large buffers (the packets and frames of conversions, the pictures of
// removed rows): glibc keeps what a thread freed in that thread's arena, and
// a program that has converted once would otherwise hold its peak for good.
// A request runs the release a while later, once the jobs that ended or were
// cancelled have let go of their buffers on their workers; requests in that
// while are one release.

#include <QObject>
#include <QTimer>

namespace ViewModel {
namespace detail {

class MemoryRelease : public QObject {
public:
    explicit MemoryRelease(int delayMs, QObject* parent = nullptr);

    void request();
    // Releases made in this process so far.
    static int count();

private:
    QTimer m_timer;
};

}  // namespace detail
}  // namespace ViewModel
