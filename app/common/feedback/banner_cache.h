#pragma once
// The advertisement service's banners by banner address, kept for the run
// within a budget of bytes: once the pictures would take more, the least
// recently used go first. A banner that went is downloaded again when an ad
// needs it. A null banner (bytes that were no picture) is kept too, at the
// cost of its address. One thread.

#include <list>
#include <optional>
#include <utility>

#include <QHash>
#include <QPixmap>
#include <QString>

namespace Feedback {

class BannerCache {
public:
    explicit BannerCache(qint64 budget);

    // The banner kept for `url`, now the most recently used.
    std::optional<QPixmap> find(const QString& url);
    // Keeps `banner` for `url` as the most recently used, replacing what was
    // kept for it, and lets the least recently used go down to the budget.
    // The newest stays even when it alone is over the budget.
    void insert(const QString& url, const QPixmap& banner);

    qint64 bytes() const;
    int count() const;

private:
    using Entry = std::pair<QString, QPixmap>;

    static qint64 costOf(const Entry& entry);
    void erase(std::list<Entry>::iterator entry);

    const qint64 m_budget;
    qint64 m_bytes = 0;
    std::list<Entry> m_entries;  // the most recently used first
    QHash<QString, std::list<Entry>::iterator> m_byUrl;
};

}  // namespace Feedback
