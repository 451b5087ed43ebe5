#pragma once
// Replaces an installed bundle as a whole. The new tree is built beside the
// installed one (same folder, so same file system) and the two trade places in
// one rename; the old tree goes only after that. Whatever stops the process,
// the installed path holds the old tree or the new one, complete. A staging
// folder left behind by a stopped run is removed by the next one.

#include <functional>

#include <QString>

namespace SoftwareUpdate {
namespace detail {

class BundleSwap {
public:
    using Step = std::function<void(const QString&)>;

    // `installed`: the bundle folder that is replaced.
    explicit BundleSwap(const QString& installed, Step step = Step());

    // Whether this process may create the new tree beside the bundle and
    // remove the old one.
    bool writable() const;
    // Removes what an interrupted run of this user left beside the bundle. A
    // folder of that name that another user owns is left alone, and all such
    // folders are reported in one line: where others may write beside the
    // bundle, anyone can make them.
    void removeLeftovers() const;
    // Builds the tree from `source` (plus the installed files it lacks),
    // checks that `executable` (relative to the bundle) is there, gives the
    // release's entries the owner and group of the installed tree and the tree
    // its modes (the installed files it keeps stay as they were), swaps and
    // removes the old tree. The error text, empty on success; the installed
    // tree is untouched on failure. A FIFO, socket or device in either tree is
    // a failure.
    QString replaceWith(const QString& source, const QString& executable) const;

private:
    QString stagingPrefix() const;
    void report(const QString& text) const;

    QString m_installed;
    Step m_step;
};

}  // namespace detail
}  // namespace SoftwareUpdate
