/*
 * Decides from the launch count, the panel's state and the last request's time whether a throttled
 * ad request may go ahead.
 */
#include "feedback/ad_throttle.h"

#include <QDateTime>

namespace Feedback {

namespace {

constexpr int firstLaunch = 3;
constexpr int firstHiddenLaunch = 10;
constexpr qint64 visibleIntervalSeconds = 30;
constexpr qint64 hiddenIntervalSeconds = 180;

}  // namespace

bool adThrottleAllows(int runCount, bool visible, const QDateTime& lastRetrieval, const QDateTime& now) {
    if (runCount < firstLaunch)
        return false;
    if (!visible && runCount < firstHiddenLaunch)
        return false;
    const qint64 interval = visible ? visibleIntervalSeconds : hiddenIntervalSeconds;
    // The comparison is strictly greater: with the panel shown, a request 30 seconds after the
    // last is refused and one at 31 seconds goes ahead.
    return !lastRetrieval.isValid() || lastRetrieval.secsTo(now) > interval;
}

}  // namespace Feedback
