#pragma once
// What one change of a `NotifyList` does, announced before and after it. The
// items are held shared, so an item the change removes lives as long as a record
// naming it.

#include <QList>
#include <QMetaType>
#include <QSharedPointer>

#include "base/signal_args.h"

namespace Base {

class ListChangedSignalArgs : public SignalArgs {
public:
    // 0 names no change: the action of a default-constructed record.
    enum Action { Add = 1, Replace = 2, Remove = 3, Move = 4, Swap = 5, Clear = 6 };

    typedef QList<QSharedPointer<QObject> > Items;

    explicit ListChangedSignalArgs(QObject* sender = nullptr, Action action = Action(0), int index = -1,
                                   const Items& items = Items(), int oldIndex = -1,
                                   const Items& oldItems = Items());

    Action action() const;
    // Position after the change, -1 where none.
    int index() const;
    // Position before the change, -1 where none.
    int oldIndex() const;
    // The items that arrive at or stay at index.
    Items items() const;
    // The items that leave, or were at oldIndex.
    Items oldItems() const;

private:
    Action m_action;
    int m_index;
    int m_oldIndex;
    Items m_items;
    Items m_oldItems;
};

}  // namespace Base

Q_DECLARE_METATYPE(Base::ListChangedSignalArgs)
Q_DECLARE_METATYPE(Base::ListChangedSignalArgs::Action)
