#pragma once
// Lets one program hold the Qt tests of several files, each "<area>_test.cpp":
// the units of such a program include this first, and the usual QTEST_MAIN,
// QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN then register the file's test
// object under the file's name instead of defining main(). The program's main
// (qtest_area_main.cpp) runs the area that "--area=<area>" names.

#include <QtTest/QtTest>

namespace qmtest {

using AreaMain = int (*)(int argc, char* argv[]);

// Registers `main` as the area of `file` (the test file's __FILE__).
struct QtArea {
    QtArea(const char* file, AreaMain main);
};

}  // namespace qmtest

#define QM_QTEST_AREA_CAT_(a, b) a##b
#define QM_QTEST_AREA_CAT(a, b) QM_QTEST_AREA_CAT_(a, b)
// The numbered names keep two files of one unit apart.
#define QM_QTEST_AREA_WITH_ID(id, ...)                                                   \
    static int QM_QTEST_AREA_CAT(qmQtAreaMain, id)(int argc, char* argv[]) { __VA_ARGS__ } \
    static const ::qmtest::QtArea QM_QTEST_AREA_CAT(qmQtArea, id){__FILE__, &QM_QTEST_AREA_CAT(qmQtAreaMain, id)};
#define QM_QTEST_AREA(...) QM_QTEST_AREA_WITH_ID(__COUNTER__, __VA_ARGS__)

// The bodies are Qt Test's own mains, as QtTest/qtest.h defines them.
#undef QTEST_MAIN
#define QTEST_MAIN(TestObject) QM_QTEST_AREA(QTEST_MAIN_IMPL(TestObject))

#undef QTEST_GUILESS_MAIN
#define QTEST_GUILESS_MAIN(TestObject)                                  \
    QM_QTEST_AREA(TESTLIB_SELFCOVERAGE_START(#TestObject)               \
                  QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
                  QCoreApplication app(argc, argv);                     \
                  app.setAttribute(Qt::AA_Use96Dpi, true);              \
                  TestObject tc;                                        \
                  QTEST_SET_MAIN_SOURCE_PATH                            \
                  return QTest::qExec(&tc, argc, argv);)

#undef QTEST_APPLESS_MAIN
#define QTEST_APPLESS_MAIN(TestObject)                    \
    QM_QTEST_AREA(TESTLIB_SELFCOVERAGE_START(TestObject)  \
                  TestObject tc;                          \
                  QTEST_SET_MAIN_SOURCE_PATH              \
                  return QTest::qExec(&tc, argc, argv);)
