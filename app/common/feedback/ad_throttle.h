#pragma once
// When a throttled request for an ad may go ahead: not in the first two
// launches; with the advertisement panel shown, at most once per 30 seconds;
// with it hidden, not before the tenth launch and then at most once per 180
// seconds. Time is counted in whole seconds from the last request that went
// ahead, so a clock set back holds requests until it has passed that time again.

class QDateTime;

namespace Feedback {

// `runCount` counts this launch; `lastRetrieval` is invalid when none has gone ahead yet.
bool adThrottleAllows(int runCount, bool visible, const QDateTime& lastRetrieval, const QDateTime& now);

}  // namespace Feedback
