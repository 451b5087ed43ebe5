#pragma once
// A list that the user filters and sorts from QML: the source rows' objects
// (the "object" role of a Base::NotifyListModel) pass every enabled filter and
// are ordered by the selected sorter. A base class: products add their filters
// and sorters in their constructors and refine the virtual hooks.

#include <QSharedPointer>
#include <QSortFilterProxyModel>

namespace Base {
class NotifyList;
class NotifyListModel;
}  // namespace Base

namespace Gui {

class AdvancedFilters;
class BasicFilters;
class Filter;
class Sorter;

class SortFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* filters READ basicFilters CONSTANT)
    Q_PROPERTY(QAbstractItemModel* advancedFilters READ advancedFilters CONSTANT)
    Q_PROPERTY(QAbstractItemModel* sorters READ sorters CONSTANT)
    Q_PROPERTY(int filtersCount READ filtersCount NOTIFY filtersCountChanged)
    Q_PROPERTY(int sortersCount READ sortersCount NOTIFY sortersCountChanged)
    Q_PROPERTY(int selectedSorterIndex READ selectedSorterIndex WRITE setSelectedSorterIndex NOTIFY
                   selectedSorterIndexChanged)
    Q_PROPERTY(Qt::SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(int filtersEnabledCount READ filtersEnabledCount NOTIFY filtersChanged)
    Q_PROPERTY(bool resetAvailable READ isResetAvailable NOTIFY filtersChanged)

public:
    explicit SortFilterModel(QObject* parent = nullptr);
    ~SortFilterModel() override;

    QAbstractItemModel* basicFilters() const;
    QAbstractItemModel* advancedFilters() const;
    QAbstractItemModel* sorters() const;
    int filtersCount() const;
    int sortersCount() const;

    int selectedSorterIndex() const;
    // Negative values and the current index are ignored.
    void setSelectedSorterIndex(int index);
    Qt::SortOrder sortOrder() const;
    void setSortOrder(Qt::SortOrder order);

    int filtersEnabledCount() const;
    // The selected sorter's key; -1 without a selection or key.
    int selectedSorterKey() const;

    virtual bool isResetAvailable() const;
    // Resets every filter, selects the first sorter and sorts ascending.
    Q_INVOKABLE virtual void reset();

signals:
    void filtersCountChanged();
    void sortersCountChanged();
    void selectedSorterIndexChanged();
    void sortOrderChanged();
    void filtersChanged();

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

    // The last word on an object that passed every enabled filter.
    virtual bool customFilter(QObject* object) const;
    virtual bool defaultSorting(const QModelIndex& left, const QModelIndex& right) const;
    virtual void connectFilter(Filter* filter);
    virtual void disconnectFilter(Filter* filter);
    virtual void sorterChanged();
    virtual void sortOrderWasChanged();

    void addFilter(const QSharedPointer<Filter>& filter);
    void addSorter(const QSharedPointer<Sorter>& sorter);
    Filter* filterAt(int index) const;
    Sorter* sorterAt(int index) const;

protected slots:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    virtual void filtersHaveChanged();

private:
    void applySelectedSorter();
    void applySortOrder();

    Base::NotifyList* m_filterList;
    Base::NotifyListModel* m_filterListModel;
    Base::NotifyList* m_sorterList;
    Base::NotifyListModel* m_sorterListModel;
    BasicFilters* m_basicFilters;
    AdvancedFilters* m_advancedFilters;
    int m_selectedSorterIndex = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

}  // namespace Gui

Q_DECLARE_METATYPE(Gui::SortFilterModel*)
