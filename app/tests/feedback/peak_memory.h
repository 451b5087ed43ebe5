#pragma once
// The process's peak resident size, for tests that check that hostile input
// is refused without taking memory: compare it before and after; and what
// the processes it started took (the picture decoder among them); and its
// resident size now, for memory that must be given back.

#include <sys/resource.h>

#include <cstdio>

inline long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The largest peak of the child processes that have ended.
inline long peakChildKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// Processor time of the process and of its children that have ended.
inline double processorSeconds() {
    double seconds = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        seconds += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return seconds;
}

// The process's resident size now, in kilobytes; 0 where /proc is missing.
inline long residentKilobytes() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    long kilobytes = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kilobytes) == 1)
            break;
    std::fclose(status);
    return kilobytes;
}
