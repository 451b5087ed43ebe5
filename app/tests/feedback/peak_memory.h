#pragma once
// The process's peak resident size, for tests that check that hostile input
// is refused without taking memory: compare it before and after.

#include <sys/resource.h>

inline long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
