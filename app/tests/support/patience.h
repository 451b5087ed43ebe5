#pragma once
// How long a test waits for what it expects before it fails: a hang guard,
// never a speed goal, far above what a crowded two-core machine makes of any
// wait in these tests. Qt's own default (five seconds) is not.

namespace qmtest {

constexpr int kPatienceMs = 60000;

}  // namespace qmtest
