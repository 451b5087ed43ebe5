#pragma once
// The filters a list shows in its advanced panel: every row of a filters'
// list model that BasicFilters leaves out.

#include <QSortFilterProxyModel>

namespace Gui {

class AdvancedFilters : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit AdvancedFilters(QObject* parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

}  // namespace Gui

Q_DECLARE_METATYPE(Gui::AdvancedFilters*)
