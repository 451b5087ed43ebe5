/*
 * Holds the values of one list change exactly as given to the constructor, and each getter returns
 * its own member. The item lists come back by value, so readers share the items but a reader
 * changing its list does not change the record.
 */
#include "base/list_changed_signal_args.h"

namespace Base {

ListChangedSignalArgs::ListChangedSignalArgs(QObject* sender, Action action, int index, const Items& items,
                                             int oldIndex, const Items& oldItems)
    : SignalArgs(sender),
      m_action(action),
      m_index(index),
      m_oldIndex(oldIndex),
      m_items(items),
      m_oldItems(oldItems) {}

ListChangedSignalArgs::Action ListChangedSignalArgs::action() const {
    return m_action;
}

int ListChangedSignalArgs::index() const {
    return m_index;
}

int ListChangedSignalArgs::oldIndex() const {
    return m_oldIndex;
}

ListChangedSignalArgs::Items ListChangedSignalArgs::items() const {
    return m_items;
}

ListChangedSignalArgs::Items ListChangedSignalArgs::oldItems() const {
    return m_oldItems;
}

}  // namespace Base
