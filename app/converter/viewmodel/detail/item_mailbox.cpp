/*
 * The item pointer is guarded by one mutex, so post() and close() never interleave; after close()
 * the unique_ptr deletes an event that is not posted.
 */
#include "converter/viewmodel/detail/item_mailbox.h"

#include <QCoreApplication>
#include <QEvent>

namespace ViewModel {
namespace detail {

ItemMailbox::ItemMailbox(QObject* item) : m_item(item) {}

void ItemMailbox::post(std::unique_ptr<QEvent> event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_item)
        QCoreApplication::postEvent(m_item, event.release());
}

void ItemMailbox::receive() {
    std::lock_guard<std::mutex> lock(m_mutex);
}

void ItemMailbox::close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_item = nullptr;
}

}  // namespace detail
}  // namespace ViewModel
