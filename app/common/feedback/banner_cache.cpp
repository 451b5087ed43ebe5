/*
 * Keeps banners in a list ordered most recently used first, with a hash from address to list node
 * so lookup and promotion need no search. The m_bytes field holds the summed cost of all entries,
 * and erase() is the one place that keeps the list, hash and total in step.
 */
#include "feedback/banner_cache.h"

namespace Feedback {

BannerCache::BannerCache(qint64 budget) : m_budget(budget) {}

std::optional<QPixmap> BannerCache::find(const QString& url) {
    const auto found = m_byUrl.constFind(url);
    if (found == m_byUrl.constEnd())
        return std::nullopt;
    // Splice moves the node without invalidating iterators, so the hash entries stay valid.
    m_entries.splice(m_entries.begin(), m_entries, found.value());
    return m_entries.front().second;
}

void BannerCache::insert(const QString& url, const QPixmap& banner) {
    const auto found = m_byUrl.constFind(url);
    // The old entry goes first, so its cost leaves m_bytes before the new one is added.
    if (found != m_byUrl.constEnd())
        erase(found.value());
    m_entries.emplace_front(url, banner);
    m_byUrl.insert(url, m_entries.begin());
    m_bytes += costOf(m_entries.front());
    // The size check keeps the newest entry even when it alone exceeds the budget.
    while (m_bytes > m_budget && m_entries.size() > 1)
        erase(std::prev(m_entries.end()));
}

qint64 BannerCache::bytes() const {
    return m_bytes;
}

int BannerCache::count() const {
    return m_byUrl.size();
}

qint64 BannerCache::costOf(const Entry& entry) {
    const QPixmap& banner = entry.second;
    // For example, 100x50 at depth 32 costs 100*50*32/8 = 20000 bytes, plus 2 per UTF-16 unit of
    // the address; a null pixmap costs only its address.
    return qint64(banner.width()) * banner.height() * banner.depth() / 8 + qint64(entry.first.size()) * 2;
}

void BannerCache::erase(std::list<Entry>::iterator entry) {
    m_bytes -= costOf(*entry);
    m_byUrl.remove(entry->first);
    m_entries.erase(entry);
}

}  // namespace Feedback
