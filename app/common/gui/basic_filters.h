#pragma once
// The filters a list shows as plain switches: the rows of a filters' list
// model whose filter is of the "switchfilter" kind.

#include <QSortFilterProxyModel>

namespace Gui {

class BasicFilters : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit BasicFilters(QObject* parent = nullptr);

    // Whether the source row holds a switch filter.
    static bool isBasic(const QAbstractItemModel* model, int sourceRow, const QModelIndex& sourceParent);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

}  // namespace Gui

Q_DECLARE_METATYPE(Gui::BasicFilters*)
