/*
 * Accepts each source row for which BasicFilters::isBasic returns false, the exact complement of
 * that test.
 */
#include "gui/advanced_filters.h"

#include "gui/basic_filters.h"

namespace Gui {

AdvancedFilters::AdvancedFilters(QObject* parent) : QSortFilterProxyModel(parent) {}

bool AdvancedFilters::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    return !BasicFilters::isBasic(sourceModel(), sourceRow, sourceParent);
}

}  // namespace Gui
