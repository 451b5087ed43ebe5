/*
 * Filters a filters' list model down to its switch filters, testing each source row's object by
 * its type string; isBasic() is static so the same test can run without a proxy.
 */
#include "gui/basic_filters.h"

#include "base/notify_list_model.h"
#include "gui/filter.h"

namespace Gui {

BasicFilters::BasicFilters(QObject* parent) : QSortFilterProxyModel(parent) {}

bool BasicFilters::isBasic(const QAbstractItemModel* model, int sourceRow, const QModelIndex& sourceParent) {
    // The filter object is read from column 0 under the list model's object role.
    const QVariant object = model->data(model->index(sourceRow, 0, sourceParent), Base::NotifyListModel::ObjectRole);
    const auto* filter = qobject_cast<const Filter*>(object.value<QObject*>());
    // A row without an object, or with one that is not a Filter, is rejected.
    return filter && filter->type() == QLatin1String("switchfilter");
}

bool BasicFilters::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    return isBasic(sourceModel(), sourceRow, sourceParent);
}

}  // namespace Gui
