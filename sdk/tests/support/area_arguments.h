#pragma once
// The command line of a test program that holds several areas (one
// "<area>_test.cpp" each) and runs the one that "--area=<area>" names.

#include <cstring>
#include <string>

namespace qmtest {

inline bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Takes "--area=<name>" out of the arguments and returns the name (empty
// without it); the rest stay in order for the test framework.
inline std::string takeArea(int& argc, char** argv) {
    static const char kFlag[] = "--area=";
    std::string area;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0)
            area = argv[i] + sizeof kFlag - 1;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return area;
}

}  // namespace qmtest
