#pragma once
// The copy of a bundle's entries into a tree being built. Folders, regular
// files and links are copied as they are (a link's text kept, an absolute one
// to a sibling made relative so that it outlives the source); a FIFO, socket
// or device anywhere is refused without being opened for reading, so that the
// copy never blocks.

#include <QString>

namespace SoftwareUpdate {
namespace detail {

// Copies the entry `source` to `target`, which must not exist, with what a
// folder holds. The error text, empty on success; what was copied stays.
QString copyEntry(const QString& source, const QString& target);

}  // namespace detail
}  // namespace SoftwareUpdate
