#pragma once
// Opening the files of an installed or unpacked tree for reading. A FIFO waits
// for a writer and a device may act on being opened: only regular files are
// read, and nothing else is ever opened for reading, so no reader blocks.

#include <sys/stat.h>

#include <QByteArray>
#include <QString>

namespace SoftwareUpdate {
namespace detail {

// A read-only descriptor of the regular file at `path`, or -1 when it is
// missing, unreadable or of another kind (errno then EINVAL for the kind).
// `followLink` false refuses a link as well. `status` receives what the
// descriptor refers to.
int openRegularFile(const QString& path, bool followLink, struct stat* status = nullptr);

// The first `limit` bytes of the regular file at `path`; null when there is none.
QByteArray readRegularFile(const QString& path, int limit);

}  // namespace detail
}  // namespace SoftwareUpdate
