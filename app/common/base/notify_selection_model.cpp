/*
 * Turns QML selection requests into QItemSelection ranges over the attached model and passes them
 * to QItemSelectionModel::select.
 */
#include "base/notify_selection_model.h"

#include <QtGlobal>

namespace Base {

NotifySelectionModel::NotifySelectionModel(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent) {}

void NotifySelectionModel::selectFromCurrent(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !index.isValid() || !model())
        return;
    // A selection range needs its top-left corner first.
    const QModelIndex parent = current.parent();
    // The corners come from the smaller and larger row and column: current (5, 0) and index (2, 1)
    // give (2, 0) to (5, 1), under current's parent.
    const QModelIndex topLeft = model()->index(qMin(current.row(), index.row()),
                                               qMin(current.column(), index.column()), parent);
    const QModelIndex bottomRight = model()->index(qMax(current.row(), index.row()),
                                                   qMax(current.column(), index.column()), parent);
    select(QItemSelection(topLeft, bottomRight), command);
}

void NotifySelectionModel::selectAll() {
    applyToAllRows(QItemSelectionModel::Select);
}

void NotifySelectionModel::unselectAll() {
    applyToAllRows(QItemSelectionModel::Deselect);
}

void NotifySelectionModel::applyToAllRows(QItemSelectionModel::SelectionFlags command) {
    const QAbstractItemModel* items = model();
    if (!items || items->rowCount() < 1)
        return;
    // Covers column 0 only: with four rows the range is (0, 0) to (3, 0). An empty model, or no
    // model, selects nothing.
    select(QItemSelection(items->index(0, 0), items->index(items->rowCount() - 1, 0)), command);
}

}  // namespace Base
