#pragma once
// A selection model with the range selections QML views need.

#include <QItemSelectionModel>

namespace Base {

class NotifySelectionModel : public QItemSelectionModel {
    Q_OBJECT

public:
    // The Qt selection flags QML passes back to selectFromCurrent.
    enum NotifySelectionFlags {
        NoUpdate = QItemSelectionModel::NoUpdate,
        Select = QItemSelectionModel::Select,
        Toggle = QItemSelectionModel::Toggle,
        ClearAndSelect = QItemSelectionModel::ClearAndSelect
    };
    Q_ENUM(NotifySelectionFlags)

    explicit NotifySelectionModel(QAbstractItemModel* model, QObject* parent = nullptr);

    // Applies command to the rows from the current index to index, in either
    // direction; nothing without a current index.
    Q_INVOKABLE void selectFromCurrent(const QModelIndex& index, QItemSelectionModel::SelectionFlags command);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void unselectAll();

private:
    void applyToAllRows(QItemSelectionModel::SelectionFlags command);
};

}  // namespace Base
