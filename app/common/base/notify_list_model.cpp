/*
 * Keeps a list model in step with one NotifyList. The list's before-signal opens Qt's begin call
 * for inserts, removals, moves and resets, and the after-signal closes it. Replace and Swap keep
 * the row count and become dataChanged. Each listed item is watched, through NotifyObject's
 * generic signals when it is one and otherwise through the notify signals of the named properties.
 * It is unwatched when it leaves the list.
 */
#include "base/notify_list_model.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include "base/notify_list.h"
#include "base/notify_object.h"

namespace Base {

namespace {

// With names name and size, role Qt::UserRole + 2 reads name and Qt::UserRole + 3 reads size.
const int kFirstPropertyRole = NotifyListModel::ObjectRole + 1;

}  // namespace

NotifyListModel::NotifyListModel(NotifyList* list, const QStringList& propertyNames, QObject* parent)
    : QAbstractListModel(parent), m_list(list), m_propertyNames(propertyNames) {
    // Items present before the model are watched here; later ones are watched when their Add
    // arrives.
    for (int i = 0; i < list->count(); ++i)
        watch(list->at(i).data());
    connect(list, &NotifyList::listAboutToBeChanged, this, &NotifyListModel::onListAboutToBeChanged);
    connect(list, &NotifyList::listChanged, this, &NotifyListModel::onListChanged);
}

NotifyListModel::~NotifyListModel() {
    if (!m_list)
        return;
    for (int i = 0; i < m_list->count(); ++i)
        unwatch(m_list->at(i).data());
    disconnect(m_list, nullptr, this, nullptr);
}

int NotifyListModel::rowCount(const QModelIndex& parent) const {
    // Items have no children: Qt's views and model checks ask.
    if (parent.isValid() || !m_list)
        return 0;
    return m_list->count();
}

QVariant NotifyListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_list || index.row() >= m_list->count())
        return QVariant();
    QObject* item = m_list->at(index.row()).data();
    if (role == ObjectRole)
        return QVariant::fromValue(item);
    // A role maps back to a position in the names: Qt::UserRole + 3 is the second name.
    const int property = role - kFirstPropertyRole;
    if (property < 0 || property >= m_propertyNames.count() || !item)
        return QVariant();
    return item->property(m_propertyNames.at(property).toLatin1().constData());
}

QHash<int, QByteArray> NotifyListModel::roleNames() const {
    QHash<int, QByteArray> names;
    names.insert(ObjectRole, "object");
    for (int i = 0; i < m_propertyNames.count(); ++i)
        names.insert(kFirstPropertyRole + i, m_propertyNames.at(i).toLatin1());
    return names;
}

void NotifyListModel::updateItem(QObject* item) {
    if (m_list)
        updateRow(m_list->indexOf(item, 0));
}

void NotifyListModel::onListAboutToBeChanged(ListChangedSignalArgs args) {
    switch (args.action()) {
    case ListChangedSignalArgs::Add:
        // Row ranges are inclusive: two items added at 3 open rows 3 to 4.
        beginInsertRows(QModelIndex(), args.index(), args.index() + args.items().count() - 1);
        break;
    case ListChangedSignalArgs::Remove:
        beginRemoveRows(QModelIndex(), args.oldIndex(), args.oldIndex() + args.oldItems().count() - 1);
        break;
    case ListChangedSignalArgs::Move: {
        // Qt counts the destination in rows before the move.
        const int destination = args.oldIndex() < args.index() ? args.index() + 1 : args.index();
        // Moving row 1 to 3 passes destination 4, and moving 3 to 1 passes 1. beginMoveRows
        // returns false for a move it refuses, and that answer is kept for the end call.
        m_moving = beginMoveRows(QModelIndex(), args.oldIndex(), args.oldIndex() + args.oldItems().count() - 1,
                                 QModelIndex(), destination);
        break;
    }
    case ListChangedSignalArgs::Clear:
        beginResetModel();
        break;
    default:
        break;
    }
}

void NotifyListModel::onListChanged(ListChangedSignalArgs args) {
    switch (args.action()) {
    case ListChangedSignalArgs::Add:
        endInsertRows();
        watchAll(args.items());
        break;
    case ListChangedSignalArgs::Replace:
        emit dataChanged(index(args.index()), index(args.index() + args.items().count() - 1));
        // Old items are unwatched before new ones are watched, so an item replaced by itself keeps
        // its connections.
        unwatchAll(args.oldItems());
        watchAll(args.items());
        break;
    case ListChangedSignalArgs::Remove:
        endRemoveRows();
        unwatchAll(args.oldItems());
        break;
    case ListChangedSignalArgs::Move:
        if (m_moving)
            endMoveRows();
        m_moving = false;
        break;
    case ListChangedSignalArgs::Swap:
        // Both rows change in place, and the items stay in the list, so their watching is left as
        // it is.
        updateRow(args.oldIndex());
        updateRow(args.index());
        break;
    case ListChangedSignalArgs::Clear:
        endResetModel();
        unwatchAll(args.oldItems());
        // args.items() is empty for Clear, so only the unwatching takes effect.
        watchAll(args.items());
        break;
    default:
        break;
    }
}

void NotifyListModel::notifyObjectPropertyChanged(PropertyChangedSignalArgs args) {
    if (!m_list)
        return;
    // Only a change of a named property is reported, and only under that property's own role.
    const int property = m_propertyNames.indexOf(args.property());
    if (property < 0)
        return;
    const int row = m_list->indexOf(args.sender(), 0);
    if (row < 0)
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {kFirstPropertyRole + property});
}

void NotifyListModel::notifyObjectUpdateRequested() {
    if (m_list)
        updateRow(m_list->indexOf(sender(), 0));
}

void NotifyListModel::metaObjectPropertyChanged() {
    // A notify signal does not say which property changed, so the whole row is reported.
    if (m_list)
        updateRow(m_list->indexOf(sender(), 0));
}

void NotifyListModel::watch(QObject* item) {
    // With no names the model shows only the object role, so nothing is watched.
    if (m_propertyNames.isEmpty() || !item)
        return;
    if (auto notifying = qobject_cast<NotifyObject*>(item)) {
        connect(notifying, &NotifyObject::propertyChanged, this, &NotifyListModel::notifyObjectPropertyChanged);
        connect(notifying, &NotifyObject::updateRequested, this, &NotifyListModel::notifyObjectUpdateRequested);
        return;
    }
    // The slot is looked up by its signature so it can be connected to notify signals that are
    // known only at run time.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("metaObjectPropertyChanged()"));
    const QMetaObject* itemClass = item->metaObject();
    for (const QString& name : m_propertyNames) {
        const int property = itemClass->indexOfProperty(name.toLatin1().constData());
        if (property < 0 || !itemClass->property(property).hasNotifySignal())
            continue;
        // One connection per property, also when several share one signal.
        connect(item, itemClass->property(property).notifySignal(), this, slot);
    }
}

void NotifyListModel::unwatch(QObject* item) {
    // Drops every connection from the item to this model, the generic and the per-property ones
    // alike.
    if (item)
        disconnect(item, nullptr, this, nullptr);
}

void NotifyListModel::watchAll(const ListChangedSignalArgs::Items& items) {
    for (const auto& item : items)
        watch(item.data());
}

void NotifyListModel::unwatchAll(const ListChangedSignalArgs::Items& items) {
    for (const auto& item : items)
        unwatch(item.data());
}

void NotifyListModel::updateRow(int row) {
    // indexOf gives -1 for an item not in the list, and such a call changes nothing.
    if (row < 0)
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}

}  // namespace Base
