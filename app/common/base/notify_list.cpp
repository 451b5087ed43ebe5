/*
 * Every mutator builds one record: action, new index and items, old index and old items. It then
 * goes through change(), which emits listAboutToBeChanged, applies the edit and emits listChanged.
 * The list forms of append and prepend, and move, swap and clear, return before any signal when
 * they would change nothing. Reading members pass straight to the inner QList.
 */
#include "base/notify_list.h"

namespace Base {

NotifyList::NotifyList(QObject* parent) : QObject(parent) {}

template <class Change>
void NotifyList::change(ListChangedSignalArgs::Action action, int index, const Items& items, int oldIndex,
                        const Items& oldItems, Change apply) {
    // Both records are built from the same arguments, which the caller gathered before the edit,
    // so listChanged still carries the items the edit took out.
    emit listAboutToBeChanged(ListChangedSignalArgs(this, action, index, items, oldIndex, oldItems));
    apply();
    emit listChanged(ListChangedSignalArgs(this, action, index, items, oldIndex, oldItems));
}

void NotifyList::append(const Item& item) {
    append(Items() << item);
}

void NotifyList::append(const Items& items) {
    if (items.isEmpty())
        return;
    // The new items start at the old count: three items plus two appended gives Add at index 3
    // with two items.
    change(ListChangedSignalArgs::Add, m_items.count(), items, -1, Items(), [&] { m_items.append(items); });
}

void NotifyList::prepend(const Item& item) {
    insert(0, item);
}

void NotifyList::prepend(const Items& items) {
    if (items.isEmpty())
        return;
    change(ListChangedSignalArgs::Add, 0, items, -1, Items(), [&] { m_items = items + m_items; });
}

void NotifyList::insert(int index, const Item& item) {
    change(ListChangedSignalArgs::Add, index, Items() << item, -1, Items(), [&] { m_items.insert(index, item); });
}

void NotifyList::replace(int index, const Item& item) {
    // The old item is copied into the record before the lambda runs, so receivers of listChanged
    // can still reach it.
    change(ListChangedSignalArgs::Replace, index, Items() << item, index, Items() << m_items.at(index),
           [&] { m_items.replace(index, item); });
}

void NotifyList::remove(int index) {
    // Remove carries no new items and index -1; the removed item is the old item at its old index.
    change(ListChangedSignalArgs::Remove, -1, Items(), index, Items() << m_items.at(index),
           [&] { m_items.removeAt(index); });
}

NotifyList::iterator NotifyList::erase(iterator position) {
    // Compared without detaching, which would leave position pointing into the former copy.
    if (const_iterator(position) == m_items.constEnd())
        return position;
    const int index = int(const_iterator(position) - m_items.constBegin());
    // The signals may let receivers touch the list; the position survives that, an iterator need not.
    remove(index);
    return m_items.begin() + index;
}

void NotifyList::move(int from, int to) {
    const int count = m_items.count();
    if (from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    const Items moved = Items() << m_items.at(from);
    // Move records to as index and from as old index, with the moved item in both lists: move(1,
    // 3) on a, b, c, d gives a, c, d, b.
    change(ListChangedSignalArgs::Move, to, moved, from, moved, [&] { m_items.move(from, to); });
}

void NotifyList::swap(int first, int second) {
    if (first == second)
        return;
    // Swap records second as index with the item taken from first, and first as old index with the
    // item taken from second.
    change(ListChangedSignalArgs::Swap, second, Items() << m_items.at(first), first,
           Items() << m_items.at(second), [&] { m_items.swapItemsAt(first, second); });
}

void NotifyList::clear() {
    if (m_items.isEmpty())
        return;
    // The copy keeps the old items for both records, since the edit empties the list between them.
    const Items former = m_items;
    change(ListChangedSignalArgs::Clear, -1, Items(), -1, former, [&] { m_items.clear(); });
}

int NotifyList::indexOf(const QObject* object, int from) const {
    for (int i = from; i < m_items.count(); ++i) {
        if (m_items.at(i).data() == object)
            return i;
    }
    return -1;
}

int NotifyList::indexOf(const Item& item, int from) const {
    return indexOf(item.data(), from);
}

NotifyList::Item NotifyList::at(int index) const {
    return m_items.value(index);
}

NotifyList::Item& NotifyList::operator[](int index) {
    return m_items[index];
}

const NotifyList::Item& NotifyList::operator[](int index) const {
    return m_items[index];
}

int NotifyList::count() const {
    return m_items.count();
}

bool NotifyList::isEmpty() const {
    return m_items.isEmpty();
}

NotifyList::iterator NotifyList::begin() {
    return m_items.begin();
}

NotifyList::iterator NotifyList::end() {
    return m_items.end();
}

NotifyList::const_iterator NotifyList::begin() const {
    return m_items.begin();
}

NotifyList::const_iterator NotifyList::end() const {
    return m_items.end();
}

}  // namespace Base
