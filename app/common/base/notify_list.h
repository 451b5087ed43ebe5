#pragma once
// An ordered list of shared QObject items that announces every change twice:
// `listAboutToBeChanged` while receivers still see the old content, then
// `listChanged` with the new one, both with the same record. Not synchronised:
// it lives and is used in its owner's thread.

#include <QList>
#include <QObject>
#include <QSharedPointer>

#include "base/list_changed_signal_args.h"

namespace Base {

class NotifyList : public QObject {
    Q_OBJECT

public:
    typedef QSharedPointer<QObject> Item;
    typedef QList<Item> Items;
    typedef Items::iterator iterator;
    typedef Items::const_iterator const_iterator;

    explicit NotifyList(QObject* parent = nullptr);

    void append(const Item& item);
    void append(const Items& items);
    void prepend(const Item& item);
    void prepend(const Items& items);
    // index from 0 to count().
    void insert(int index, const Item& item);
    // index from 0 to count() - 1, as for remove, swap and operator[].
    void replace(int index, const Item& item);
    void remove(int index);
    // Returns the iterator of the item that followed the removed one.
    iterator erase(iterator position);
    // Invalid or equal positions are ignored.
    void move(int from, int to);
    void swap(int first, int second);
    void clear();

    // The first position at or after from whose item is object, else -1.
    int indexOf(const QObject* object, int from) const;
    int indexOf(const Item& item, int from) const;
    // A null pointer for a position outside the list.
    Item at(int index) const;
    // Unchecked, and a change made through it is not announced.
    Item& operator[](int index);
    const Item& operator[](int index) const;
    int count() const;
    bool isEmpty() const;

    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;

signals:
    void listAboutToBeChanged(Base::ListChangedSignalArgs args);
    void listChanged(Base::ListChangedSignalArgs args);

private:
    template <class Change>
    void change(ListChangedSignalArgs::Action action, int index, const Items& items, int oldIndex,
                const Items& oldItems, Change apply);

    Items m_items;
};

}  // namespace Base
