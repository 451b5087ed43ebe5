#pragma once
// Narrows the item list to the items whose title contains the filter phrase,
// ignoring case; the phrase is plain text. An empty phrase keeps every row.

#include <QSortFilterProxyModel>
#include <QString>

namespace ViewModel {

class MediaFilter : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(QString filterPhrase READ filterPhrase WRITE setFilterPhrase NOTIFY filterPhraseChanged)

public:
    explicit MediaFilter(QObject* parent = nullptr);

    QString filterPhrase() const;
    void setFilterPhrase(const QString& phrase);

signals:
    void filterPhraseChanged();

protected:
    // A row whose object is not a media item is never shown.
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString m_filterPhrase;
};

}  // namespace ViewModel
