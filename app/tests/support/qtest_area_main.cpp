// The main of a program that holds the Qt tests of several files (see
// qtest_area.h): "--area=<area>" runs the test object of "<area>_test.cpp",
// with the other arguments, as that file's own program would. Without it, the
// program lists its areas.
#include "support/area_arguments.h"
#include "support/qtest_area.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Area {
    std::string file;
    qmtest::AreaMain main;
};

std::vector<Area>& areas() {
    static std::vector<Area> registered;
    return registered;
}

}  // namespace

qmtest::QtArea::QtArea(const char* file, AreaMain main) { areas().push_back({file, main}); }

int main(int argc, char** argv) {
    const std::string area = qmtest::takeArea(argc, argv);
    const std::string areaFile = "/" + area + "_test.cpp";
    const Area* found = nullptr;
    for (const Area& candidate : areas()) {
        if (!area.empty() && qmtest::endsWith(candidate.file, areaFile)) {
            if (found) {
                std::fprintf(stderr, "two test objects in %s_test.cpp\n", area.c_str());
                return 1;
            }
            found = &candidate;
        }
    }
    if (!found) {
        std::fprintf(stderr, "%s; the areas are:\n",
                     area.empty() ? "--area=<area> is missing" : ("no area " + area).c_str());
        for (const Area& candidate : areas()) std::fprintf(stderr, "  %s\n", candidate.file.c_str());
        return 1;
    }
    return found->main(argc, argv);
}
