#pragma once
// The walk of the update feed: picks the newest item that suits this
// installation and gathers the release notes of every matching item up to the
// running version. Pure: what to log and how the check ends is the manager's.

#include <functional>

#include <QByteArray>
#include <QString>

#include "softwareupdate/patch.h"

namespace SoftwareUpdate {
namespace detail {

struct FeedQuery {
    QString appVersion;
    QString platform;
    bool betaAccessEnabled = false;
    bool silent = false;
    // Honoured by silent checks only.
    QString skipVersion;
    // Asked only once an item is about to be chosen: whether this user may
    // replace the installed bundle.
    std::function<bool()> canInstall;
};

struct FeedOutcome {
    enum Result { Found, NotFound, NotXml, NoChannel, Broken };

    Result result = NotFound;
    Patch patch;  // when Found
    // Why the text was not read, for the log: not well-formed, or beyond the
    // bounds a feed from the network must keep.
    QString refusal;

    // The failure's description; empty for Found and NotFound.
    QString errorText() const;
};

FeedOutcome readFeed(const QByteArray& data, const FeedQuery& query);

}  // namespace detail
}  // namespace SoftwareUpdate
