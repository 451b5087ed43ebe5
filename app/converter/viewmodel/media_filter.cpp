/*
 * Changing the phrase notifies the view and then re-tests every source row. Each test reads the
 * row's object through the list model's object role and checks that object's title.
 */
#include "converter/viewmodel/media_filter.h"

#include "base/notify_list_model.h"
#include "converter/viewmodel/media_item.h"

namespace ViewModel {

MediaFilter::MediaFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

QString MediaFilter::filterPhrase() const {
    return m_filterPhrase;
}

void MediaFilter::setFilterPhrase(const QString& phrase) {
    if (phrase == m_filterPhrase)
        return;
    m_filterPhrase = phrase;
    emit filterPhraseChanged();
    // Invalidating after the signal makes the proxy run filterAcceptsRow again on the source rows
    // with the new phrase.
    invalidateFilter();
}

bool MediaFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const QModelIndex index = sourceModel()->index(sourceRow, 0);
    // Only column 0 is read. The object role yields the row's QObject, and the cast gives null for
    // any object that is not a media item.
    const auto* item = qobject_cast<MediaItem*>(index.data(Base::NotifyListModel::ObjectRole).value<QObject*>());
    if (!item)
        return false;
    return m_filterPhrase.isEmpty() || item->title().contains(m_filterPhrase, Qt::CaseInsensitive);
}

}  // namespace ViewModel
