#pragma once
// What the download of an update archive may fetch and how much of it may
// reach the disk, before its signature has been checked: a feed from a
// hostile or broken server must not read local files or fill the disk.

#include <atomic>
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include <QString>

#include "core/output_stream.h"

namespace SoftwareUpdate {
namespace detail {

// An https archive; an http one only when the feed itself came over http.
bool isArchiveAddressAllowed(const QString& archive, const QString& feed);

// The bytes the archive may have: what the feed declares, within 1 GiB; 1 GiB
// when it declares nothing (0).
constexpr std::uint64_t maxArchiveBytes = std::uint64_t(1) << 30;
std::uint64_t archiveSizeBound(std::uint64_t declared);

// Passes bytes on to `next` up to `limit`; a write that would go past it is
// refused whole (0 taken), so that the downloader stops with WriteFailed.
class BoundedOutputStream : public quillmark::OutputStream {
public:
    BoundedOutputStream(boost::shared_ptr<quillmark::OutputStream> next, std::uint64_t limit);

    unsigned long write(unsigned long size, char* data) override;
    void close() override;
    void flush() override;

    // Whether a write was refused for the limit; readable from any thread.
    bool overflowed() const;

private:
    boost::shared_ptr<quillmark::OutputStream> m_next;
    const std::uint64_t m_limit;
    std::uint64_t m_written = 0;
    std::atomic<bool> m_overflowed{false};
};

}  // namespace detail
}  // namespace SoftwareUpdate
