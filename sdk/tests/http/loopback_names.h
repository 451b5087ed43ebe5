#pragma once
// The names that the http test program resolves on its own (loopback_names.cpp).

namespace qmtest {

// Names that end in ".silent.test" stand for a name server that never
// answers: their lookup blocks for a minute, then fails.
constexpr const char* kSilentSuffix = ".silent.test";
// Names that end in ".late.test" resolve to 127.0.0.1 after a second.
constexpr const char* kLateSuffix = ".late.test";

// Lookups of such names started, and those of ".late.test" ended, since the program began.
int silentLookupsStarted();
int lateLookupsStarted();
int lateLookupsEnded();

}  // namespace qmtest
