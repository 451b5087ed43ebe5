/*
 * Proxies a Base::NotifyListModel whose rows carry objects. A row is accepted only if every
 * enabled filter and then customFilter accept its object, and rows are ordered by the selected
 * sorter. Filters and sorters each live in a NotifyList behind a list model, and BasicFilters and
 * AdvancedFilters both view the one filter list model. A filter's filterChanged refilters, while a
 * new sorter or order resorts; both paths emit filtersChanged, which notifies filtersEnabledCount
 * and resetAvailable.
 */
#include "gui/sort_filter_model.h"

#include "base/notify_list.h"
#include "base/notify_list_model.h"
#include "gui/advanced_filters.h"
#include "gui/basic_filters.h"
#include "gui/filter.h"
#include "gui/sorter.h"

namespace Gui {

namespace {

QObject* objectAt(const QModelIndex& index) {
    return index.data(Base::NotifyListModel::ObjectRole).value<QObject*>();
}

}  // namespace

SortFilterModel::SortFilterModel(QObject* parent)
    : QSortFilterProxyModel(parent),
      m_filterList(new Base::NotifyList),
      m_filterListModel(new Base::NotifyListModel(m_filterList, {})),
      m_sorterList(new Base::NotifyList),
      m_sorterListModel(new Base::NotifyListModel(m_sorterList, {})),
      m_basicFilters(new BasicFilters),
      m_advancedFilters(new AdvancedFilters) {
    m_basicFilters->setSourceModel(m_filterListModel);
    m_advancedFilters->setSourceModel(m_filterListModel);
}

SortFilterModel::~SortFilterModel() {
    // Filters are shared pointers that can outlive this model, so their connections are undone
    // here; in a destructor this call reaches this class's disconnectFilter, never a derived
    // override.
    for (int i = 0; i < m_filterList->count(); ++i)
        disconnectFilter(filterAt(i));
    // The views before the list models they show, the list models before their lists.
    delete m_advancedFilters;
    delete m_basicFilters;
    delete m_sorterListModel;
    delete m_sorterList;
    delete m_filterListModel;
    delete m_filterList;
}

QAbstractItemModel* SortFilterModel::basicFilters() const {
    return m_basicFilters;
}

QAbstractItemModel* SortFilterModel::advancedFilters() const {
    return m_advancedFilters;
}

QAbstractItemModel* SortFilterModel::sorters() const {
    return m_sorterListModel;
}

int SortFilterModel::filtersCount() const {
    return m_filterList->count();
}

int SortFilterModel::sortersCount() const {
    return m_sorterList->count();
}

int SortFilterModel::selectedSorterIndex() const {
    return m_selectedSorterIndex;
}

void SortFilterModel::setSelectedSorterIndex(int index) {
    if (index < 0 || index == m_selectedSorterIndex)
        return;
    m_selectedSorterIndex = index;
    applySelectedSorter();
}

Qt::SortOrder SortFilterModel::sortOrder() const {
    return m_sortOrder;
}

void SortFilterModel::setSortOrder(Qt::SortOrder order) {
    if (order == m_sortOrder)
        return;
    m_sortOrder = order;
    applySortOrder();
}

void SortFilterModel::applySelectedSorter() {
    emit selectedSorterIndexChanged();
    // filtersChanged is the notify signal of resetAvailable, which depends on the selected index.
    emit filtersChanged();
    sorterChanged();
    // sort() fixes the sort column at 0 and the order; invalidate() then redoes filtering and
    // sorting with the new sorter.
    sort(0, m_sortOrder);
    invalidate();
}

void SortFilterModel::applySortOrder() {
    sort(0, m_sortOrder);
    emit sortOrderChanged();
    // Emitted again for resetAvailable, which turns true with a descending order.
    emit filtersChanged();
    sortOrderWasChanged();
    invalidate();
}

int SortFilterModel::filtersEnabledCount() const {
    int count = 0;
    for (int i = 0; i < m_filterList->count(); ++i)
        count += filterAt(i)->isEnabled() ? 1 : 0;
    return count;
}

int SortFilterModel::selectedSorterKey() const {
    const Sorter* sorter = sorterAt(m_selectedSorterIndex);
    return sorter && sorter->key() ? *sorter->key() : -1;
}

// E.g. with no enabled filter, sorter 0 and ascending order give false; selecting sorter 1 or a
// descending order gives true.
bool SortFilterModel::isResetAvailable() const {
    if (filtersEnabledCount() > 0)
        return true;
    if (!m_sorterList->isEmpty() && m_selectedSorterIndex >= 1)
        return true;
    return m_sortOrder == Qt::DescendingOrder;
}

void SortFilterModel::reset() {
    // Resetting a filter, as SwitchFilter's reset does, emits filterChanged when something
    // changes, and that refilters through filtersHaveChanged.
    for (int i = 0; i < m_filterList->count(); ++i)
        filterAt(i)->reset();
    // This branch is also taken when nothing was ever selected, since the index starts at -1.
    if (m_selectedSorterIndex != 0) {
        m_selectedSorterIndex = 0;
        applySelectedSorter();
    }
    if (m_sortOrder == Qt::DescendingOrder) {
        m_sortOrder = Qt::AscendingOrder;
        applySortOrder();
    }
}

bool SortFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    QObject* leftObject = objectAt(left);
    QObject* rightObject = objectAt(right);
    // A row without an object is compared by source row alone; with no sorter at the selected
    // index, defaultSorting decides.
    if (!leftObject || !rightObject)
        return left.row() < right.row();
    if (const Sorter* sorter = sorterAt(m_selectedSorterIndex))
        return sorter->lessThen(leftObject, rightObject);
    return defaultSorting(left, right);
}

bool SortFilterModel::customFilter(QObject*) const {
    return true;
}

bool SortFilterModel::defaultSorting(const QModelIndex& left, const QModelIndex& right) const {
    return left.row() < right.row();
}

void SortFilterModel::connectFilter(Filter* filter) {
    connect(filter, &Filter::filterChanged, this, &SortFilterModel::filtersHaveChanged);
}

void SortFilterModel::disconnectFilter(Filter* filter) {
    disconnect(filter, &Filter::filterChanged, this, &SortFilterModel::filtersHaveChanged);
}

void SortFilterModel::sorterChanged() {}

void SortFilterModel::sortOrderWasChanged() {}

void SortFilterModel::addFilter(const QSharedPointer<Filter>& filter) {
    m_filterList->append(filter);
    // Connected so that a later change of this filter refilters; filtersHaveChanged then applies
    // the new filter to the rows already present.
    connectFilter(filter.data());
    emit filtersCountChanged();
    filtersHaveChanged();
}

void SortFilterModel::addSorter(const QSharedPointer<Sorter>& sorter) {
    // Adding a sorter does not resort; only a change of the selected index or of the order does.
    m_sorterList->append(sorter);
    emit sortersCountChanged();
}

Filter* SortFilterModel::filterAt(int index) const {
    return qobject_cast<Filter*>(m_filterList->at(index).data());
}

Sorter* SortFilterModel::sorterAt(int index) const {
    return qobject_cast<Sorter*>(m_sorterList->at(index).data());
}

bool SortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // The object comes from column 0 and may be null; the filters receive it as it is.
    QObject* object = objectAt(sourceModel()->index(sourceRow, 0, sourceParent));
    for (int i = 0; i < m_filterList->count(); ++i) {
        const Filter* filter = filterAt(i);
        // The first enabled filter that rejects the object ends the check; disabled filters are
        // not asked.
        if (filter->isEnabled() && !filter->filter(object))
            return false;
    }
    return customFilter(object);
}

void SortFilterModel::filtersHaveChanged() {
    emit filtersChanged();
    invalidateFilter();
}

}  // namespace Gui
