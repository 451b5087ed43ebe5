#pragma once
// Whether users other than this one may rename the names in a folder. Where
// they may, nothing in it is removed by name: the name checked a moment ago
// may have been swapped since with another of this user's files.

namespace ViewModel {
namespace detail {

// True for the open folder `folder` when another user (root aside) may
// rename what it holds: its owner, when that is someone else; and, without
// the sticky bit, whoever may write to it through its mode, its group when
// someone else is in it, or an access list. True as well when the folder
// cannot be examined.
bool othersMayRenameIn(int folder);

}  // namespace detail
}  // namespace ViewModel
