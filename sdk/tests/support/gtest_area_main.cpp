// The main of a library's test program, which holds every area of the library
// (one "<area>_test.cpp" each): "--area=<area>" runs the cases defined in that
// area's file and nothing else, so that ctest runs each area as a test of its
// own. Any --gtest_filter narrows it further. Without --area, every case runs.
#include <gtest/gtest.h>

#include "support/area_arguments.h"

#include <algorithm>
#include <iostream>
#include <string>

namespace {

// gtest's pattern: '*' any run of characters, '?' any one character.
bool matchesPattern(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*')
    return matchesPattern(pattern + 1, name) || (*name != '\0' && matchesPattern(pattern, name + 1));
  if (*name == '\0') return false;
  return (*pattern == '?' || *pattern == *name) && matchesPattern(pattern + 1, name + 1);
}

bool matchesAny(const std::string& patterns, const std::string& name) {
  std::size_t begin = 0;
  while (begin <= patterns.size()) {
    const std::size_t end = std::min(patterns.find(':', begin), patterns.size());
    if (end > begin && matchesPattern(patterns.substr(begin, end - begin).c_str(), name.c_str()))
      return true;
    begin = end + 1;
  }
  return false;
}

// gtest's filter: "positive patterns[-negative patterns]", each ':'-separated.
bool matchesFilter(const std::string& filter, const std::string& name) {
  const std::size_t dash = filter.find('-');
  std::string positive = filter.substr(0, dash);
  if (positive.empty()) positive = "*";
  const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
  return matchesAny(positive, name) && !matchesAny(negative, name);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string area = qmtest::takeArea(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  if (area.empty()) return RUN_ALL_TESTS();

  const std::string areaFile = "/" + area + "_test.cpp";
  const std::string filter = GTEST_FLAG_GET(filter);
  std::string selected;
  int inArea = 0;
  const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
  for (int s = 0; s < tests.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *tests.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& info = *suite.GetTestInfo(t);
      const std::string file = info.file();
      // A case outside every area's file would never run under ctest.
      if (!qmtest::endsWith(file, "_test.cpp")) {
        std::cerr << info.test_suite_name() << "." << info.name() << " is defined in " << file
                  << ", which is no area's file\n";
        return 1;
      }
      if (!qmtest::endsWith(file, areaFile)) continue;
      ++inArea;
      const std::string name = std::string(info.test_suite_name()) + "." + info.name();
      if (matchesFilter(filter, name)) selected += name + ":";
    }
  }
  if (inArea == 0) {
    std::cerr << "no case is defined in " << area << "_test.cpp\n";
    return 1;
  }
  // Nothing selected: a pattern that matches no name, so that no case runs.
  GTEST_FLAG_SET(filter, selected.empty() ? "-*" : selected);
  return RUN_ALL_TESTS();
}
