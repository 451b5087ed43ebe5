#pragma once
// The copy of a bundle's entries into a tree being built. Folders, regular
// files and links are copied as they are (a link's text kept, an absolute one
// to a sibling made relative so that it outlives the source); a FIFO, socket
// or device anywhere is refused without being opened for reading, so that the
// copy never blocks.

#include <sys/types.h>

#include <QString>

namespace SoftwareUpdate {
namespace detail {

// Whose the copies become: each the owner and group of the entry it copies,
// or the given ones. Only with administrator rights is a refusal of the owner
// an error; any other user may give a file to no one but itself, and its
// copies then stay its own.
struct Ownership {
    static Ownership ofSources() { return {true, 0, 0}; }
    static Ownership of(uid_t user, gid_t group) { return {false, user, group}; }

    bool fromSource;
    uid_t user;
    gid_t group;
};

// Copies the entry `source` to `target`, which must not exist, with what a
// folder holds, each entry to `owner`. The target must lie where no other
// user can reach it until the copy is whole. The error text, empty on
// success; what was copied stays.
QString copyEntry(const QString& source, const QString& target, const Ownership& owner);

}  // namespace detail
}  // namespace SoftwareUpdate
