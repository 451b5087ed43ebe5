#pragma once
// A read-only list model over one `NotifyList` for QML: one row per item, the
// item object itself under the role "object", and one role per item property
// named at construction. It follows the list's announcements with row
// insertions, removals, moves and resets, and the named properties of its items
// with dataChanged. It does not own the list and shows no rows once it is gone.

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>

#include "base/list_changed_signal_args.h"
#include "base/property_changed_signal_args.h"

namespace Base {

class NotifyList;

class NotifyListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { ObjectRole = Qt::UserRole + 1 };
    Q_ENUM(Role)

    // The list must exist when the model is made.
    NotifyListModel(NotifyList* list, const QStringList& propertyNames, QObject* parent = nullptr);
    ~NotifyListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // dataChanged for the item's row, all roles.
    void updateItem(QObject* item);

protected slots:
    void onListAboutToBeChanged(Base::ListChangedSignalArgs args);
    void onListChanged(Base::ListChangedSignalArgs args);
    void notifyObjectPropertyChanged(Base::PropertyChangedSignalArgs args);
    void notifyObjectUpdateRequested();
    virtual void metaObjectPropertyChanged();

private:
    void watch(QObject* item);
    void unwatch(QObject* item);
    void watchAll(const ListChangedSignalArgs::Items& items);
    void unwatchAll(const ListChangedSignalArgs::Items& items);
    void updateRow(int row);

    QPointer<NotifyList> m_list;
    const QStringList m_propertyNames;
    // A row move Qt refused must not be ended.
    bool m_moving = false;
};

}  // namespace Base
