/*
 * Checks an archive address against the feed's scheme and bounds how many bytes a download may
 * pass on to the next stream.
 */
#include "softwareupdate/detail/archive_download.h"

#include <algorithm>

#include <QUrl>

namespace SoftwareUpdate {
namespace detail {

bool isArchiveAddressAllowed(const QString& archive, const QString& feed) {
    const QUrl url(archive);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    // https is always allowed. http is allowed only when the feed came over http too, so an https
    // feed cannot point to a plain download.
    return scheme == QLatin1String("https") ||
           (scheme == QLatin1String("http") && QUrl(feed).scheme().toLower() == QLatin1String("http"));
}

std::uint64_t archiveSizeBound(std::uint64_t declared) {
    // For example, 0 gives 1 GiB, 5 MiB stays 5 MiB, and 2 GiB is cut to 1 GiB.
    return declared == 0 ? maxArchiveBytes : std::min(declared, maxArchiveBytes);
}

BoundedOutputStream::BoundedOutputStream(boost::shared_ptr<quillmark::OutputStream> next, std::uint64_t limit)
    : m_next(std::move(next)), m_limit(limit) {}

unsigned long BoundedOutputStream::write(unsigned long size, char* data) {
    // With limit 100 and 90 written, a 20-byte write is refused whole and a 10-byte one passes.
    if (size > m_limit - m_written) {
        m_overflowed = true;
        return 0;
    }
    // Without a next stream, the bytes count as taken and are dropped.
    const unsigned long taken = m_next ? m_next->write(size, data) : size;
    m_written += taken;
    return taken;
}

void BoundedOutputStream::close() {
    if (m_next)
        m_next->close();
}

void BoundedOutputStream::flush() {
    if (m_next)
        m_next->flush();
}

bool BoundedOutputStream::overflowed() const {
    return m_overflowed;
}

}  // namespace detail
}  // namespace SoftwareUpdate
