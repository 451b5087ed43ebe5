#pragma once
// Posts events to a media item from the media library's threads. The threads
// hold only the mailbox, never the item: the item closes it when it goes, and
// posting and closing exclude each other, so no event is posted to an item that
// is being destroyed (Qt drops the events still queued for it).

#include <memory>
#include <mutex>

class QEvent;
class QObject;

namespace ViewModel {
namespace detail {

class ItemMailbox {
public:
    explicit ItemMailbox(QObject* item);

    // Any thread; the event is dropped when the mailbox is closed.
    void post(std::unique_ptr<QEvent> event);
    // The item's thread, before it reads a posted event: orders the reading
    // after the posting also for checkers that cannot see inside Qt's queue.
    void receive();
    // The item's thread, from its destructor.
    void close();

private:
    std::mutex m_mutex;
    QObject* m_item;
};

}  // namespace detail
}  // namespace ViewModel
